// Values of the build: the version text, and where the help page, the web
// site and the support mail are. The application's name is kAppName
// (converter/app/converter_paths.h).
#pragma once

#include "converter/app/converter_paths.h"

namespace converter {

inline constexpr char kVersionText[] = "3.0.0";
inline constexpr char kHelpPageUrl[] = "https://www.vantrel.example/corvina/help";
inline constexpr char kWebSiteUrl[] = "https://www.vantrel.example/corvina";
inline constexpr char kSupportMail[] = "support@vantrel.example";

}  // namespace converter
