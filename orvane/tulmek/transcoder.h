// A whole conversion: inputs, stream choice, the output streams, the main loop and
// the end of the file.
#pragma once

#include "encoder_names.h"
#include "input_file.h"
#include "options.h"
#include "output_file.h"
#include "output_stream.h"
#include "preset_file.h"
#include "progress.h"
#include "source_extras.h"
#include "stop_control.h"
#include "tool_channel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tulmek {

class Transcoder {
public:
    Transcoder(const Options& options, const AVOutputFormat* format, ToolChannel& channel, StopControl& stop,
               Watchdog& watchdog);
    ~Transcoder();

    // The process exit code: 0 only when the output is complete.
    int Run();

private:
    struct Selected {
        int input;
        int stream;
    };

    bool Prepare();
    bool OpenInputs();
    void OpenSubtitleFiles();
    std::vector<Selected> SelectStreams();
    bool SelectAudio(bool withVideo, std::vector<Selected>* selected);
    struct Planned {
        Selected source;
        EncoderChoice encoder;
        std::optional<PresetFile> preset;
    };
    bool ChooseEncoders(const std::vector<Selected>& selected, std::vector<Planned>* planned);
    bool CreateStreams(std::vector<Planned>& planned);
    int64_t TotalDurationUs() const;
    bool Loop();
    bool StartOutputWhenReady();
    bool FinishInput(InputFile& input);
    bool FinishStreams(const InputFile* input);
    InputFile* NextInput();
    OutputStream* StreamFor(const InputFile& input, int index);
    bool SizeLimitReached() const;
    void PublishProgress();
    int Fail(const std::string& message);

    const Options& options_;
    const AVOutputFormat* format_;
    ToolChannel& channel_;
    StopControl& stop_;
    Watchdog& watchdog_;
    ProgressReporter reporter_;
    std::vector<std::unique_ptr<InputFile>> inputs_;  // -i inputs, then -subfile files
    std::vector<InputFile*> subtitleFiles_;            // null where a file could not be read
    std::unique_ptr<SourceExtras> extras_;
    std::unique_ptr<OutputFile> output_;
    std::unique_ptr<StreamContext> streamContext_;
    std::vector<std::unique_ptr<OutputStream>> streams_;
    std::string error_;
};

}  // namespace tulmek
