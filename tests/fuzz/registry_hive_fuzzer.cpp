// The registry store's ".reg" text: parsed as the store loads it, and what is
// written back parses again to the same text.
#include "fuzz_support.h"
#include "platform/registry_hive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
    platform::RegKey root;
    std::string error;
    if (!platform::ParseHive(fuzzsupport::Bytes(data, size), kRoot, root, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string written = platform::SerializeHive(root, kRoot);
    platform::RegKey again;
    if (!platform::ParseHive(written, kRoot, again, &error)) {
        std::fprintf(stderr, "written text does not parse: %s\n%s\n", error.c_str(), written.c_str());
        FUZZ_CHECK(!"the written hive parses");
    }
    FUZZ_CHECK(platform::SerializeHive(again, kRoot) == written);
    return 0;
}
