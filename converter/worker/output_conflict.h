// Choosing the output name when a file of that name already exists.
#pragma once

#include "convert_host.h"

#include <cstdint>
#include <functional>
#include <string>

namespace converter {

struct ConflictHandlers {
    // Asks "Rename or Overwrite?" about `existingPath`; `name` comes in as the
    // suggested title and goes out as the edited one. Overwrite answers are not
    // offered when `overwriteAllowed` is false.
    std::function<ConflictAnswer(const std::string& existingPath, std::string& name, bool overwriteAllowed)> ask;
    // Stores a standing answer (2 or 4) as the "Overwrite" setting.
    std::function<void(int32_t policy)> storePolicy;
};

// Splits an output path into folder, title and extension (with its dot).
struct PathParts {
    std::string folder, title, extension;
};
PathParts SplitOutputPath(const std::string& path);

// A name typed for the output: not empty, one path component, not "." or "..".
bool IsAcceptableOutputTitle(const std::string& title);

// Resolves a conflict at `path` under `policy`, changing both as the answers say.
// `protectedPath` (the source) is never offered for overwriting: a standing
// "always overwrite" renames instead. Returns false when the user cancelled.
bool ResolveOutputConflict(std::string& path, int32_t& policy, const ConflictHandlers& handlers,
                           const std::string& protectedPath = {});

}  // namespace converter
