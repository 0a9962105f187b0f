/*
 * Stores the installation folder and the tool locations resolved beneath it; never fails.
 */
#include "tool_environment.h"

namespace converter {

bool ToolEnvironment::Init(const std::string& appFolder) {
    appFolder_ = appFolder;
    locations_ = tools::ResolveToolLocations(appFolder);
    return true;
}

}  // namespace converter
