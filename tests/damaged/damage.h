// Damaged copies of media files, made the same way on every run: a seed picks the
// places, so a failure names the copy that shows it.
#pragma once

#include <cstdint>
#include <string>

namespace damage {

enum class Kind {
    FlippedBits,    // about one byte in 500 gets a bit flipped, headers included
    CutShort,       // the file ends early, somewhere in its second half
    RepeatedBlock,  // a block of the file is written again further on
    ZeroedBlock,    // a block in the middle reads as zeros
};

const char* KindName(Kind kind);

std::string Damage(const std::string& bytes, Kind kind, uint32_t seed);

}  // namespace damage
