// Two measurements of the converter's window, each a ratio of wall times taken
// in one run:
//  startup:  the main window with an empty list, made and shown until exposed,
//            against a bare Qt window (goal: at most 2);
//  addpaths: adding generated clips through AddPaths (probe and thumbnail each)
//            against one ffprobe plus one ffmpeg frame grab per file (goal: at most 1.2).
#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/format_catalog.h"
#include "converter/filelist/file_list_model.h"
#include "converter/mainwindow/main_window.h"
#include "converter/mainwindow/main_window_app.h"
#include "platform/registry.h"
#include "shellext/shell_extension_registrar.h"

#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<void()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        once();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the application object with `body` inside its main-window step.
void WithApp(const std::function<void(converter::ConverterApp&, catalog::FormatCatalog&)>& body) {
    catalog::FormatCatalog formats;
    converter::ConverterApp::Hooks hooks;
    hooks.loadCatalogue = [&](converter::ConverterApp&) {
        catalog::LoadCatalogFromDataFolder(formats, converter::GetDataFolder());
    };
    hooks.runMainWindow = [&](converter::ConverterApp& app) {
        body(app, formats);
        return 0;
    };
    converter::ConverterApp app(std::move(hooks));
    app.Run({"Corvina"});
}

// One start of a program as a person sees it: from the process start until its
// window is on the screen, then the program ends.
int ShowBareWindow() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? 0 : 1;
}

int ShowMainWindow() {
    int result = 1;
    WithApp([&](converter::ConverterApp& app, catalog::FormatCatalog& formats) {
        shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
        std::unique_ptr<converter::MainWindow> window = converter::MakeMainWindow(app, formats, registrar);
        window->show();
        result = QTest::qWaitForWindowExposed(window.get()) ? 0 : 1;
        window->close();
    });
    return result;
}

int Startup(const char* self) {
    const int runs = 15;
    auto start = [&](const char* mode) {
        return MedianMs(runs, [&] { testsupport::Run({self, mode}); });
    };
    start("show-bare");  // warm the caches of both
    start("show-main");
    const double bare = start("show-bare");
    const double full = start("show-main");
    std::printf("startup: bare Qt window %.1f ms, main window %.1f ms (process start to window shown, median of %d), "
                "ratio %.2f (goal <= 2)\n",
                bare, full, runs, full / bare);
    return 0;
}

int AddPaths(int count) {
    // Distinct files, so that nothing is cached by name.
    testsupport::TempDir dir;
    const std::string clip = testsupport::ClipH264Aac(4.0);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = dir.file("clip" + std::to_string(i) + ".mp4");
        std::filesystem::copy_file(clip, path);
        paths.push_back(path);
    }
    // The baseline: what the same work costs with the stock tools.
    QElapsedTimer timer;
    timer.start();
    for (const std::string& path : paths) {
        testsupport::Run({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "xml", path});
        testsupport::Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-ss", "1", "-i", path, "-frames:v", "1",
                          "-f", "image2", dir.file("frame.jpg")});
    }
    const double baseline = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    double ours = 0;
    int rows = 0;
    WithApp([&](converter::ConverterApp& app, catalog::FormatCatalog& formats) {
        shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
        std::unique_ptr<converter::MainWindow> window = converter::MakeMainWindow(app, formats, registrar);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        QElapsedTimer t;
        t.start();
        window->AddPaths(paths, false);
        ours = static_cast<double>(t.nsecsElapsed()) / 1e6;
        rows = window->Rows()->Count();
        window->close();
    });
    std::printf("addpaths: %d files, %d rows; ffprobe + ffmpeg grab %.0f ms, AddPaths %.0f ms, ratio %.2f "
                "(goal <= 1.2)\n",
                count, rows, baseline, ours, ours / baseline);
    return rows == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VANTREL_BUILD_ROOT")) qputenv("VANTREL_BUILD_ROOT", VANTREL_BUILD_ROOT_DEFAULT);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    // Settings in a private registry; the build tree is the installation.
    testsupport::IsolatedHome home;
    platform::Registry().SetString(platform::RegRoot::CurrentUser, converter::kRegistryRoot, "AppFolder",
                                   testsupport::BuildRoot());
    const std::string what = argc > 1 ? argv[1] : "startup";
    if (what == "startup") return Startup(argv[0]);
    if (what == "show-bare") return ShowBareWindow();
    if (what == "show-main") return ShowMainWindow();
    if (what == "addpaths") return AddPaths(argc > 2 ? std::atoi(argv[2]) : 200);
    std::fprintf(stderr, "usage: mainwindow_bench [startup|addpaths [count]]\n");
    return 2;
}
