// ".preset" files, read for a video and for an audio stream as Tulmek reads them.
#include "fuzz_support.h"
#include "preset_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzsupport::ScratchPath("input.preset");
    fuzzsupport::WriteScratchFile(path, fuzzsupport::Bytes(data, size));
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        tulmek::PresetFile preset;
        std::string error;
        if (!tulmek::ReadPresetFile(path, type, &preset, &error))
            FUZZ_CHECK(!error.empty());
    }
    return 0;
}
