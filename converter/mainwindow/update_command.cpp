/*
 * Describes the application to the shared update checker and attaches that checker to the main
 * window, wiring the menu command to an immediate check and posting the start-up check.
 */
#include "converter/mainwindow/update_command.h"

#include "common/update/dialog_prompts.h"
#include "converter/mainwindow/app_links.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window.h"

namespace converter {

update::UpdateProduct CorvinaUpdateProduct(ConverterSettings& settings) {
    update::UpdateProduct product;
    product.name = kAppName;
    product.version = kVersionText;
    product.registryRoot = kRegistryRoot;
    product.updateUrl = kUpdateDescriptionUrl;
    product.productUrl = kProductPageUrl;
    product.checkMessage = update::kWmUpdateCheck;
    // These lambdas hold a reference to `settings`, so the checker always reads and changes the
    // current auto-check flag and interval rather than copies taken here.
    product.autoCheck = [&settings] { return settings.checkForUpdates != 0; };
    product.setAutoCheck = [&settings](bool on) { settings.checkForUpdates = on ? 1 : 0; };
    product.interval = [&settings] { return settings.updateInterval; };
    return product;
}

update::UpdateChecker* AttachUpdateCheck(MainWindow& window, ConverterSettings& settings,
                                         std::unique_ptr<update::UpdatePrompts> prompts) {
    update::UpdateChecker* checker =
        update::AttachUpdateChecker(window, CorvinaUpdateProduct(settings), std::move(prompts));
    window.SetCommandHandler(kCmdCheckForUpdates, [checker] { checker->CheckNow(); });
    checker->PostStartupCheck();
    return checker;
}

}  // namespace converter
