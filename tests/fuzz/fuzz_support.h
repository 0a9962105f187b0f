// What the fuzz targets share: a check that stops the run with a message (libFuzzer
// then keeps the input), a scratch folder for parsers that read files, and turning
// the input into pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzzsupport::Fail(#cond, __FILE__, __LINE__))

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A path in a folder of this process's own, made on first use and kept until exit.
std::string ScratchPath(const std::string& name);

// Writes the bytes to `path`, replacing what was there.
void WriteScratchFile(const std::string& path, std::string_view bytes);

// Splits at NUL bytes: the pieces of an argument vector.
std::vector<std::string> SplitAtNul(std::string_view bytes);

}  // namespace fuzzsupport
