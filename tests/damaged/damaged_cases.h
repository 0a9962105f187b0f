// The damaged copies every tool is fed: four small generated clips, each
// damaged six ways with fixed seeds.
#pragma once

#include "clips.h"
#include "damage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace damagedcases {

using damage::Kind;

// A name used in test names, and a function that makes the clip and returns the path of its file.
struct Clip {
    const char* name;
    std::string (*make)();
};

inline const Clip kClips[] = {
    {"H264Aac", [] { return testsupport::ClipH264Aac(2.0); }},
    {"Mpeg2Program", sarvitclips::Mpeg2Program},
    {"Vp8Vorbis", sarvitclips::Vp8Vorbis},
    {"Mp3WithCover", sarvitclips::Mp3WithCover},
};

struct Case {
    const Clip* clip;
    Kind kind;
    uint32_t seed;
};

// For example "H264Aac_CutShort_4". The same text serves as the printed parameter and as the
// test-name suffix, so it must stay valid in gtest names.
inline std::string CaseText(const Case& c) {
    return std::string(c.clip->name) + "_" + damage::KindName(c.kind) + "_" + std::to_string(c.seed);
}

inline void PrintTo(const Case& c, std::ostream* out) { *out << CaseText(c); }

// Each clip gets six cases: three FlippedBits seeds and one each of the other kinds, each with its
// own seed, which makes 24 cases for four clips. Each Case points into the static kClips array, so
// the pointer stays valid.
inline std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Clip& clip : kClips) {
        for (uint32_t seed : {1u, 2u, 3u})
            cases.push_back({&clip, Kind::FlippedBits, seed});
        cases.push_back({&clip, Kind::CutShort, 4});
        cases.push_back({&clip, Kind::RepeatedBlock, 5});
        cases.push_back({&clip, Kind::ZeroedBlock, 6});
    }
    return cases;
}

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return CaseText(info.param); }

}  // namespace damagedcases
