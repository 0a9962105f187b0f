/*
 * Gives the fuzz targets one scratch folder per process, plus a writer for files in it and a
 * splitter for NUL-separated input. The folder is made on the first ScratchPath call and removed
 * with its contents at normal exit, when the function-local static is destroyed. Any failure stops
 * the run through Fail.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fuzzsupport {

namespace {

struct Scratch {
    std::string folder;
    Scratch() {
        // Memory-backed when there is such a folder: writers that sync each file
        // would otherwise make every input wait for the disk.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vantrel-fuzz-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern names the folder it
        // created.
        if (!mkdtemp(pattern.data()))
            Fail("a scratch folder can be made", __FILE__, __LINE__);
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

std::string ScratchPath(const std::string& name) {
    // Function-local static: built once, on first use, then shared by every later call.
    static Scratch scratch;
    return scratch.folder + "/" + name;
}

void WriteScratchFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("the scratch file can be written", __FILE__, __LINE__);
}

std::vector<std::string> SplitAtNul(std::string_view bytes) {
    std::vector<std::string> pieces;
    if (bytes.empty())
        return pieces;
    size_t start = 0;
    // Using <= lets a trailing NUL yield a final empty piece: "a\0" gives "a" and "". When no NUL
    // is found, find returns npos and min clamps it to the end.
    while (start <= bytes.size()) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        pieces.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace fuzzsupport
