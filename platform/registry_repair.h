// Settings files with damaged lines (cut short by a crash or a full disk, saved
// in another encoding, a stray line). The store repairs such a hive file when it
// first reads it: the damaged file is kept under a dated name
// ("<hive>.reg.damaged-<date>"), every line that reads is written back, and the
// program is told once. A hive that cannot be read at all, or not kept aside, is
// told of too, read as empty and never written over.
#pragma once

#include "platform/registry_hive.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the store has told of since the last call (a hive repaired, one that
// cannot be read), each hive once per process, for the program to show.
std::vector<std::string> TakeRegistryNotices();

// ParseHive, passing over damaged lines (their numbers go to `skipped`; the
// values below a damaged key line go with it) and reading every other line.
void ParseHiveLeniently(std::string_view text, std::string_view rootName, RegKey& root,
                        std::vector<size_t>* skipped);

}  // namespace platform
