// Runs the converter's application object around a test, with the real main
// window, settings in a private registry and the tools of the build tree.
#pragma once

#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/format_catalog.h"
#include "converter/mainwindow/main_window.h"
#include "converter/mainwindow/main_window_app.h"
#include "shellext/shell_extension_registrar.h"
#include "platform/registry_profile.h"

#include "test_support.h"
#include "window_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace windowtest {

// The installation folder is the build tree, as "AppFolder" says.
inline void UseBuildTreeAsAppFolder() {
    platform::Registry().SetString(platform::RegRoot::CurrentUser, converter::kRegistryRoot, "AppFolder",
                                   testsupport::BuildRoot());
}

// Runs the application with `body` as the main window's life; the window is
// closed afterwards if the body left it open.
inline int RunApp(const std::vector<std::string>& args,
                  const std::function<void(converter::ConverterApp&, converter::MainWindow&)>& body) {
    catalog::FormatCatalog formats;
    converter::ConverterApp::Hooks hooks;
    hooks.loadCatalogue = [&](converter::ConverterApp&) {
        catalog::LoadCatalogFromDataFolder(formats, converter::GetDataFolder());
    };
    hooks.saveCatalogue = [&](converter::ConverterApp&) { catalog::SaveCatalog(formats); };
    hooks.runMainWindow = [&](converter::ConverterApp& app) {
        shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
        std::unique_ptr<converter::MainWindow> window = converter::MakeMainWindow(app, formats, registrar);
        window->show();
        body(app, *window);
        if (!window->Finished()) window->close();
        return 0;
    };
    converter::ConverterApp app(std::move(hooks));
    return app.Run(args);
}

// Waits until the files handed to the window have all been probed and listed.
inline bool WaitUntilAdded(converter::MainWindow& w, int ms = 60000) {
    return WaitUntil([&] { return !w.Adding(); }, ms);
}

// A still picture (PNG) that the converter refuses to list.
inline std::string StillPicture() {
    return testsupport::MakeClip("still_64x48.png", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1"});
}

// Tests of the running application: private settings and data, the build tree
// as the installation, a scratch folder, message boxes answered and noted.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { UseBuildTreeAsAppFolder(); }

    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    MessageBoxWatcher boxes;
};

inline converter::ConverterSettings StoredSettings() {
    converter::ConverterSettings settings;
    settings.Load(platform::RegistryProfile(converter::kRegistryRoot));
    return settings;
}

}  // namespace windowtest
