// What a program tells the update check about itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace update {

// The section of the program's key that holds "LastUpdateCheck", "UpdateURL"
// and "ProductURL".
constexpr char kUpdateSettingsSection[] = "Settings";
constexpr char kLastUpdateCheckEntry[] = "LastUpdateCheck";
constexpr char kUpdateUrlEntry[] = "UpdateURL";
constexpr char kProductUrlEntry[] = "ProductURL";

// The message a main window posts to itself at start when automatic checks are on.
constexpr uint32_t kWmUpdateCheck = 0x05B8;

struct UpdateProduct {
    std::string name;           // "Corvina"
    std::string version;        // own version, "3.0.0"
    std::string registryRoot;   // "Software\\Vantrel\\Corvina"
    std::string updateUrl;      // built-in address of update.xml ("UpdateURL" overrides it)
    std::string productUrl;     // built-in product page ("ProductURL" overrides it)
    uint32_t checkMessage = kWmUpdateCheck;
    // "AutoCheckUpdate" and "AutoCheckUpdate.Every" of the program's settings
    // record, which the program writes when it ends. Called on the UI thread.
    std::function<bool()> autoCheck;
    std::function<void(bool)> setAutoCheck;
    std::function<int32_t()> interval;
};

}  // namespace update
