// HttpDownload over TLS against a local server whose certificate comes from a
// test authority made with openssl: refused with the system's authorities,
// taken once that authority is trusted, and never redirected down to http.
#include "common/update/http_download.h"

#include "loopback_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is handed to posix_spawn so that python3 runs with the test's own environment.
extern char** environ;

using namespace update;

namespace {

// The script takes the certificate chain, the key and a redirect target as its three arguments.
// "/down" answers 302 to that target and every other path answers 200 with a fixed body. Binding
// to port 0 lets the system pick a free port. That port is printed as one flushed line before
// serving starts, which is what the constructor waits for.
constexpr char kServerScript[] = R"(
import http.server, ssl, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == '/down':
            self.send_response(302)
            self.send_header('Location', sys.argv[3])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        body = b'secret update'
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// A TLS server in python3 with a certificate for 127.0.0.1 signed by a test CA.
class TlsServer {
public:
    // The constructor makes a self-signed CA, then a server key and request, then signs the
    // request with the CA. It then starts the script and reads its port from the script's stdout.
    // ok_ ends false if any openssl step exits non-zero, if pipe or spawn fails, or if no positive
    // port arrives.
    explicit TlsServer(const std::string& redirectTarget) {
        const std::string ext = dir_.file("ext.cnf");
        testsupport::WriteFile(ext, "subjectAltName=IP:127.0.0.1\n");
        // The first element is replaced with the resolved path. Because of the && chain, the first
        // failing openssl step stops the rest.
        auto openssl = [](std::vector<std::string> args) {
            args[0] = Which("openssl");
            return testsupport::Run(args).exitCode == 0;
        };
        // -nodes leaves the keys unencrypted so that later steps and the server need no
        // passphrase. -CAcreateserial makes the serial file the signing step needs.
        ok_ = openssl({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", dir_.file("ca.key"), "-out", CaFile(), "-days", "2", "-subj",
                       "/CN=Vantrel Test CA"}) &&
              openssl({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", dir_.file("server.key"), "-out", dir_.file("server.csr"), "-subj", "/CN=127.0.0.1"}) &&
              openssl({"openssl", "x509", "-req", "-in", dir_.file("server.csr"), "-CA", CaFile(), "-CAkey",
                       dir_.file("ca.key"), "-CAcreateserial", "-out", dir_.file("server.pem"), "-days", "2",
                       "-extfile", ext});
        if (!ok_) return;
        const std::string script = dir_.file("server.py");
        testsupport::WriteFile(script, kServerScript);
        // The child's stdout (fd 1) becomes the pipe's write end. The child closes its read end,
        // so only the parent reads.
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string python = Which("python3");
        std::vector<std::string> args = {python, script, dir_.file("server.pem"), dir_.file("server.key"),
                                         redirectTarget};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ok_ = posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end, so read returns 0 if the child dies before printing
        // instead of blocking forever.
        close(out[1]);
        std::string line;
        char c;
        while (ok_ && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        // atoi yields 0 for an empty or non-numeric line, and the port_ > 0 check then turns ok_
        // false.
        port_ = std::atoi(line.c_str());
        ok_ = ok_ && port_ > 0;
    }
    ~TlsServer() { testsupport::EndProcess(pid_); }
    bool Ok() const { return ok_; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    std::string CaFile() const { return dir_.file("ca.pem"); }

private:
    // Looks for an executable in three folders in order. When none has it, the bare name comes
    // back and is passed on as it is.
    static std::string Which(const std::string& name) {
        for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
            if (access((folder + name).c_str(), X_OK) == 0) return folder + name;
        }
        return name;
    }
    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool ok_ = false;
};

}  // namespace

// A plain-http server serves "/x" and is the redirect target of "/down". Three downloads are
// checked. Without the test CA the download fails with nothing written. With it, the body arrives
// over https. The redirect to http fails, and the plain server is never contacted.
TEST(HttpsDownload, CertificatesAreAlwaysChecked) {
    updatetest::LoopbackServer plain;
    plain.Serve("/x", updatetest::Response(200, "downgraded"));
    TlsServer server(plain.Url("/x"));
    ASSERT_TRUE(server.Ok()) << "openssl or python3 missing";
    testsupport::TempDir dir;

    HttpDownload untrusted;
    untrusted.url = server.Url("/update.xml");
    untrusted.outputPath = dir.file("untrusted");
    // Without certificateAuthorities only the system's authorities apply, and they do not include
    // the test CA, so Get returns -1.
    EXPECT_EQ(untrusted.Get(), -1);
    EXPECT_EQ(testsupport::ReadFile(untrusted.outputPath), "");

    HttpDownload trusted;
    trusted.url = server.Url("/update.xml");
    trusted.outputPath = dir.file("trusted");
    trusted.certificateAuthorities = server.CaFile();
    EXPECT_EQ(trusted.Get(), 0);
    EXPECT_EQ(trusted.scheme, kSchemeHttps);
    EXPECT_EQ(testsupport::ReadFile(trusted.outputPath), "secret update");

    // A redirect from https never leads to plain http.
    HttpDownload down;
    down.url = server.Url("/down");
    down.outputPath = dir.file("down");
    down.certificateAuthorities = server.CaFile();
    EXPECT_EQ(down.Get(), -1);
    EXPECT_EQ(testsupport::ReadFile(down.outputPath), "");
    // Connections counts accepted sockets. Zero shows that the client refused the http target
    // before connecting, not after reading the answer.
    EXPECT_EQ(plain.Connections(), 0);
}
