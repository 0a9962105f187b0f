// The converter's update check: "Check for Updates..." and the automatic check
// at start-up, with the addresses of this build.
#pragma once

#include "common/update/update_checker.h"
#include "common/update/update_prompts.h"
#include "converter/app/converter_settings.h"

#include <memory>

namespace converter {

class MainWindow;

inline constexpr char kUpdateDescriptionUrl[] = "https://www.vantrel.example/corvina/update.xml";
inline constexpr char kProductPageUrl[] = "https://www.vantrel.example/corvina/whatsnew";

// Corvina as the update check knows it; "AutoCheckUpdate" and its interval are
// those of `settings`, which must outlive the checker.
update::UpdateProduct CorvinaUpdateProduct(ConverterSettings& settings);

// Gives the window its update checker (a child of the window): the handler of
// "Check for Updates..." and, when "AutoCheckUpdate" is on, WM_UPDATE_CHECK
// posted for when the window runs. Without `prompts` the dialogs are shown.
update::UpdateChecker* AttachUpdateCheck(MainWindow& window, ConverterSettings& settings,
                                         std::unique_ptr<update::UpdatePrompts> prompts = nullptr);

}  // namespace converter
