// Quenby: plays one media file with libmpv into the window the player hands it,
// takes the player's control blocks on a message window of its own and reports
// back with events. Ends when the file ends, when told to stop, when its window
// or the player goes away, or on SIGTERM; the last event is always "stopped".
//
// Exit codes: 0 played or stopped; 1 the file could not be played; 2 the
// command line is wrong.

#include "control_channel.h"
#include "display_window.h"
#include "event_sender.h"
#include "failure_text.h"
#include "media_source.h"
#include "mpv_session.h"
#include "options.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace quenby;

namespace {

// Written by the signal handler and when the player goes away: ends the loop.
int g_stopPipe[2] = {-1, -1};

void RequestStop() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_stopPipe[1], &byte, 1);
}

void OnSignal(int) { RequestStop(); }

void InstallSignalHandlers() {
    struct sigaction action{};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// Sends the last event and lets it reach the player.
int Finish(EventSender& events, int exitCode) {
    playback::EventBlock stopped;
    std::memset(&stopped, 0, sizeof stopped);
    stopped.type = playback::kEventStopped;
    events.Post(stopped);
    if (!events.Finish(2000)) {
        std::fflush(stderr);
        _exit(exitCode);  // the player does not answer; a sending thread is stuck
    }
    return exitCode;
}

int Fail(EventSender& events, const std::string& text) {
    events.Message(text);
    return Finish(events, 1);
}

}  // namespace

int main(int argc, char** argv) {
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    Options options;
    const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &options);
    if (!parsed.ok) {
        std::fprintf(stderr, "Quenby: %s\n", parsed.error.c_str());
        return 2;
    }
    if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    InstallSignalHandlers();

    EventSender events;
    if (!events.Start(options.callbackWindow, options.context, RequestStop)) {
        std::fprintf(stderr, "Quenby: cannot reach the callback window %lld\n",
                     static_cast<long long>(options.callbackWindow));
        return 1;
    }
    if (!IsPlayableSource(options.media))
        return Fail(events, "cannot play this kind of address: " + options.media);
    if (const std::string problem = LocalFileProblem(options.media); !problem.empty())
        return Fail(events, problem);

    DisplayWindow display;
    std::string error;
    if (options.displayWindow != 0 && !display.Attach(options.displayWindow, &error))
        return Fail(events, error);

    auto session = std::make_unique<MpvSession>(events);
    ControlChannel controls(*session, options.context);
    if (!controls.Listen())
        return Fail(events, "cannot create the control window");
    session->SetToolWindow(controls.Handle());
    if (!session->Create(options, options.displayWindow, &error) || !session->Load(options.media, &error))
        return Fail(events, error);

    bool running = true;
    while (running) {
        std::vector<pollfd> fds = {{g_stopPipe[0], POLLIN, 0}, {session->WakeFd(), POLLIN, 0}};
        if (display.Fd() >= 0)
            fds.push_back({display.Fd(), POLLIN, 0});
        const size_t controlStart = fds.size();
        controls.AddPollFds(&fds);
        const int ready = poll(fds.data(), fds.size(), session->TickDueMs());
        if (ready > 0) {
            if (fds[0].revents) {
                char buffer[16];
                while (read(g_stopPipe[0], buffer, sizeof buffer) > 0) {
                }
                session->Quit();
            }
            if (display.Fd() >= 0 && display.CheckDestroyed())
                session->Quit();
            controls.Service(std::vector<pollfd>(fds.begin() + static_cast<long>(controlStart), fds.end()));
        }
        running = session->HandleEvents();
        session->Tick();
    }
    controls.Close();
    const int exitCode = session->ExitCode();
    if (exitCode != 0)
        events.Message(session->FailureReason());
    session.reset();  // the picture is gone before the player hears "stopped"
    return Finish(events, exitCode);
}
