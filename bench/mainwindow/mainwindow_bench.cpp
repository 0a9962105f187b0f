// Two measurements of the converter's window, each a ratio of wall times taken
// in one run:
//  startup:  the main window with an empty list, made and shown until exposed,
//            against a bare Qt window (goal: at most 2);
//  addpaths: adding 200 generated clips through AddPaths (probe and thumbnail
//            each, in the background) until the last row is in, against one
//            ffprobe plus one ffmpeg frame grab per file run one after the other
//            (goal: at most 0.25); runs interleaved, the median of the per-pair
//            ratios; and the longest time the window's event loop went without
//            running while adding (goal: at most 100 ms).
#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/format_catalog.h"
#include "converter/filelist/file_list_model.h"
#include "converter/mainwindow/main_window.h"
#include "converter/mainwindow/main_window_app.h"
#include "converter/mainwindow/source_loader.h"
#include "platform/registry.h"
#include "shellext/shell_extension_registrar.h"

#include "stall_watch.h"
#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<void()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        once();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the application object with `body` inside its main-window step.
void WithApp(const std::function<void(converter::ConverterApp&, catalog::FormatCatalog&)>& body) {
    catalog::FormatCatalog formats;
    converter::ConverterApp::Hooks hooks;
    hooks.loadCatalogue = [&](converter::ConverterApp&) {
        catalog::LoadCatalogFromDataFolder(formats, converter::GetDataFolder());
    };
    hooks.runMainWindow = [&](converter::ConverterApp& app) {
        body(app, formats);
        return 0;
    };
    converter::ConverterApp app(std::move(hooks));
    app.Run({"Corvina"});
}

// One start of a program as a person sees it: from the process start until its
// window is on the screen, then the program ends.
int ShowBareWindow() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? 0 : 1;
}

int ShowMainWindow() {
    int result = 1;
    WithApp([&](converter::ConverterApp& app, catalog::FormatCatalog& formats) {
        shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
        std::unique_ptr<converter::MainWindow> window = converter::MakeMainWindow(app, formats, registrar);
        window->show();
        result = QTest::qWaitForWindowExposed(window.get()) ? 0 : 1;
        window->close();
    });
    return result;
}

int Startup(const char* self) {
    const int runs = 15;
    auto start = [&](const char* mode) {
        return MedianMs(runs, [&] { testsupport::Run({self, mode}); });
    };
    start("show-bare");  // warm the caches of both
    start("show-main");
    const double bare = start("show-bare");
    const double full = start("show-main");
    std::printf("startup: bare Qt window %.1f ms, main window %.1f ms (process start to window shown, median of %d), "
                "ratio %.2f (goal <= 2)\n",
                bare, full, runs, full / bare);
    return 0;
}

// One run of the stock tools over the files, one after the other (ms).
double StockToolsMs(const std::vector<std::string>& paths, const std::string& frame) {
    QElapsedTimer timer;
    timer.start();
    for (const std::string& path : paths) {
        testsupport::Run({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "xml", path});
        testsupport::Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-ss", "1", "-i", path, "-frames:v", "1", "-f",
                          "image2", frame});
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct AddRun {
    double ms = 0;
    qint64 longestStallMs = 0;
    int rows = 0;
};

// Adds the files to a fresh window and waits until the last row is in.
AddRun AddToWindow(const std::vector<std::string>& paths) {
    AddRun run;
    WithApp([&](converter::ConverterApp& app, catalog::FormatCatalog& formats) {
        shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
        std::unique_ptr<converter::MainWindow> window = converter::MakeMainWindow(app, formats, registrar);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        testsupport::StallWatch watch;
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        QObject::connect(&window->Loader(), &converter::SourceLoader::finished, &loop, &QEventLoop::quit);
        window->AddPaths(paths, false);
        if (window->Adding()) loop.exec();
        run.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        run.longestStallMs = watch.LongestStallMs();
        run.rows = window->Rows()->Count();
        window->close();
    });
    return run;
}

int AddPaths(int count, int pairs) {
    testsupport::TempDir dir;
    const std::string clip = testsupport::ClipH264Aac(4.0);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = dir.file("clip" + std::to_string(i) + ".mp4");
        std::filesystem::copy_file(clip, path);
        paths.push_back(path);
    }
    const std::string frame = dir.file("frame.jpg");
    StockToolsMs({paths.front()}, frame);  // warm the caches of both
    AddToWindow({paths.front()});
    std::vector<double> ratios;
    qint64 longestStall = 0;
    bool allRows = true;
    for (int pair = 0; pair < pairs; ++pair) {
        const AddRun ours = AddToWindow(paths);
        const double stock = StockToolsMs(paths, frame);
        ratios.push_back(ours.ms / stock);
        longestStall = std::max(longestStall, ours.longestStallMs);
        allRows = allRows && ours.rows == count;
        std::printf("addpaths pair %d: %d files, %d rows; AddPaths %.0f ms, ffprobe + ffmpeg grab %.0f ms, "
                    "ratio %.2f, longest stall %lld ms\n",
                    pair + 1, count, ours.rows, ours.ms, stock, ours.ms / stock,
                    static_cast<long long>(ours.longestStallMs));
        std::fflush(stdout);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("addpaths: median ratio %.2f (goal <= 0.25), longest event-loop stall %lld ms (goal <= 100), "
                "%d worker threads\n",
                ratios[ratios.size() / 2], static_cast<long long>(longestStall),
                std::max(2, QThread::idealThreadCount()));
    return allRows ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VANTREL_BUILD_ROOT")) qputenv("VANTREL_BUILD_ROOT", VANTREL_BUILD_ROOT_DEFAULT);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    // Settings in a private registry; the build tree is the installation.
    testsupport::IsolatedHome home;
    platform::Registry().SetString(platform::RegRoot::CurrentUser, converter::kRegistryRoot, "AppFolder",
                                   testsupport::BuildRoot());
    const std::string what = argc > 1 ? argv[1] : "startup";
    if (what == "startup") return Startup(argv[0]);
    if (what == "show-bare") return ShowBareWindow();
    if (what == "show-main") return ShowMainWindow();
    if (what == "addpaths") return AddPaths(argc > 2 ? std::atoi(argv[2]) : 200, argc > 3 ? std::atoi(argv[3]) : 3);
    std::fprintf(stderr, "usage: mainwindow_bench [startup|addpaths [count [pairs]]]\n");
    return 2;
}
