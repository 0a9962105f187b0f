// Rate control and options of one encoder, from the command line, the target
// format and the preset file.
#pragma once

#include "encoder_names.h"
#include "libav_util.h"
#include "options.h"
#include "preset_file.h"
#include "target_limits.h"

#include <cstdint>

namespace tulmek {

struct EncoderSetup {
    int64_t bitRate = 0;      // bits per second; 0: the encoder's default
    int64_t maxRate = 0;
    int64_t minRate = 0;
    int64_t bufferSize = 0;   // bits (rc_buffer_size)
    double quantiser = -1;    // constant quantiser; < 0: none
    uint32_t codecTag = 0;    // 0: the container's own
    int threads = 0;          // 0: automatic
    OptionList options;       // for avcodec_open2: ours, then the preset file's, then the command line's
};

// What "-sameq" means for an encoder.
enum class QualityMode { None, Quantiser, Crf };
struct QualityRule {
    AVCodecID id;
    QualityMode mode;
    double value;
};
QualityRule SameQualityRule(AVCodecID id);

EncoderSetup SetUpVideoEncoder(const Options& options, const EncoderChoice& encoder, const AVOutputFormat* format,
                               const VideoPlan& plan, const PresetFile* preset, Adjustments* notes);
EncoderSetup SetUpAudioEncoder(const Options& options, const EncoderChoice& encoder, const AudioPlan& plan,
                               const PresetFile* preset, Adjustments* notes);

// Keeps the options that the encoder knows and whose values it parses; the others
// are dropped with a note (old preset files carry options newer encoders refuse).
OptionList KeepUsableOptions(const AVCodec* codec, const OptionList& options, const std::string& origin,
                             Adjustments* notes);

}  // namespace tulmek
