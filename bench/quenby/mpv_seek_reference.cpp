// The reference for Quenby's seek benchmark: a bare libmpv program that plays a
// file into an X window and times exact absolute seeks, from the seek command to
// the moment the picture at the new place is shown (PLAYBACK_RESTART).
//
//   mpv_seek_reference <window id> <file> <seconds>...
//
// Prints one line per seek: the milliseconds it took.

#include <mpv/client.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WaitFor(mpv_handle* mpv, mpv_event_id id) {
    while (true) {
        mpv_event* event = mpv_wait_event(mpv, 10);
        if (event->event_id == id)
            return true;
        if (event->event_id == MPV_EVENT_SHUTDOWN || event->event_id == MPV_EVENT_END_FILE ||
            event->event_id == MPV_EVENT_NONE)
            return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return 1;
    int64_t wid = std::strtoll(argv[1], nullptr, 10);
    mpv_set_option(mpv, "wid", MPV_FORMAT_INT64, &wid);
    mpv_set_option_string(mpv, "vo", "x11");
    mpv_set_option_string(mpv, "ao", "null");
    if (mpv_initialize(mpv) < 0)
        return 1;
    const char* load[] = {"loadfile", argv[2], nullptr};
    mpv_command(mpv, load);
    if (!WaitFor(mpv, MPV_EVENT_PLAYBACK_RESTART))
        return 1;
    for (int i = 3; i < argc; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const char* seek[] = {"seek", argv[i], "absolute+exact", nullptr};
        mpv_command_async(mpv, 0, seek);
        if (!WaitFor(mpv, MPV_EVENT_PLAYBACK_RESTART))
            return 1;
        std::printf("%.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::fflush(stdout);
    }
    mpv_terminate_destroy(mpv);
    return 0;
}
