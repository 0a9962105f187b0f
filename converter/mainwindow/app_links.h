// Values of the build: the application's name and version text, and where its
// help page, web site and support mail are.
#pragma once

namespace converter {

inline constexpr char kAppName[] = "Corvina";
inline constexpr char kVersionText[] = "3.0.0";
inline constexpr char kHelpPageUrl[] = "https://www.vantrel.example/corvina/help";
inline constexpr char kWebSiteUrl[] = "https://www.vantrel.example/corvina";
inline constexpr char kSupportMail[] = "support@vantrel.example";

}  // namespace converter
