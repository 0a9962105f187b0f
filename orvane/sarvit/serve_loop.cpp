#include "serve_loop.h"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/tools/served_wire.h"
#include "media_probe.h"

extern "C" {
#include <libavutil/log.h>
}

namespace sarvit {
namespace {

// The same hard limit as a one-file run, per request: a decoder that loops where no
// deadline is checked ends the process, and the pool starts another.
constexpr unsigned kWatchdogSeconds = 10;

void OnWatchdog(int) {
    static const char message[] = "Sarvit: timed out\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

std::string Answer(const std::string& media) {
    if (media.empty())
        return tools::served::EncodeAnswer(2, "usage: one media file per request");
    tools::served::ApplyFault("Sarvit", media);
    tools::MediaInfo info;
    const std::string error = DescribeMediaFile(media, info);
    if (!error.empty())
        return tools::served::EncodeAnswer(1, error);
    return tools::served::EncodeAnswer(0, FormatMediaInfos(info));
}

}  // namespace

int ServeRequests() {
    const int answers = tools::served::TakeAnswerChannel();
    if (answers < 0)
        return 1;
    signal(SIGALRM, OnWatchdog);
    signal(SIGPIPE, SIG_IGN);
    av_log_set_level(AV_LOG_QUIET);
    return tools::served::AnswerRequests(answers, [](const std::vector<std::string>& args) {
        alarm(kWatchdogSeconds);
        std::string answer = Answer(args.size() == 1 ? args[0] : std::string());
        alarm(0);
        return answer;
    });
}

}  // namespace sarvit
