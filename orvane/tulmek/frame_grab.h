// The frame grab: one picture of the video at a time, for thumbnails.
//   Tulmek -i "clip" -ss 0:00:01.000 -f image2 -vframes 1 -y "picture" -context C
// JPEG unless the picture's name ends in .png or .bmp. The input is sought to the
// key frame before the time and decoded up to the first frame at or after it; a
// time past the end gives the last frame.
#pragma once

#include "input_file.h"
#include "libav_util.h"
#include "options.h"
#include "progress.h"
#include "stop_control.h"
#include "tool_channel.h"

namespace tulmek {

class FrameGrab {
public:
    FrameGrab(const Options& options, const AVOutputFormat* format, ToolChannel& channel, StopControl& stop,
              Watchdog& watchdog);
    // The process exit code.
    int Run();

private:
    // The frame at or after the start time (the last one when the file ends before it).
    FramePtr DecodeFrameAt(InputFile& input, int streamIndex, std::string* error);
    // Converts the frame for the picture encoder and writes the file.
    bool WritePicture(const InputFile& input, int streamIndex, AVFrame* frame, std::string* error);
    int Fail(const std::string& message);

    const Options& options_;
    const AVOutputFormat* format_;
    ToolChannel& channel_;
    StopControl& stop_;
    Watchdog& watchdog_;
    ProgressReporter reporter_;
};

}  // namespace tulmek
