// MediaFormats.xml read over a freshly built catalogue, as at start-up. A file that
// is taken is written again; that file is taken too and writes the same text.
#include "converter/catalog/catalog_file.h"
#include "fuzz_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads `path` over a fresh catalogue; the result of the read.
int Read(const std::string& path, catalog::FormatCatalog& catalog, std::string* message = nullptr) {
    catalog::BuildCatalogGroups(catalog);
    return catalog::ReadCatalogFile(path, catalog, message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = fuzzsupport::ScratchPath("MediaFormats.xml");
    static const std::string first = fuzzsupport::ScratchPath("first.xml");
    static const std::string second = fuzzsupport::ScratchPath("second.xml");
    fuzzsupport::WriteScratchFile(input, fuzzsupport::Bytes(data, size));

    catalog::FormatCatalog loaded;
    if (Read(input, loaded) != catalog::kReadTaken)
        return 0;
    FUZZ_CHECK(catalog::WriteCatalogFile(first, loaded) == 0);

    catalog::FormatCatalog reloaded;
    std::string message;
    if (Read(first, reloaded, &message) != catalog::kReadTaken) {
        std::fprintf(stderr, "the written catalogue is not taken: %s\n", message.c_str());
        FUZZ_CHECK(!"the written catalogue is taken");
    }
    FUZZ_CHECK(catalog::WriteCatalogFile(second, reloaded) == 0);
    const std::string a = ReadBack(first), b = ReadBack(second);
    if (a != b) {
        const size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
        const size_t from = at < 200 ? 0 : at - 200;
        std::fprintf(stderr, "written first:\n%s\nwritten again:\n%s\n", a.substr(from, 400).c_str(),
                     b.substr(from, 400).c_str());
        FUZZ_CHECK(!"the catalogue is written the same way twice");
    }
    return 0;
}
