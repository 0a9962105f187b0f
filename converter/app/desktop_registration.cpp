/*
 * Registers Corvina with the desktop. It passes the XDG folders taken from the environment, the
 * program's identity, the running executable and its folder, and the MIME types derived from a
 * fixed list of media file extensions.
 */
#include "converter/app/desktop_registration.h"

#include "common/desktop/app_registration.h"
#include "platform/paths.h"

#include <string>
#include <vector>

namespace converter {
namespace {

// What people convert most; "Open With" offers Corvina for these.
const std::vector<std::string> kMediaExtensions = {
    ".mp4", ".m4v", ".mkv", ".avi", ".mov", ".wmv", ".asf", ".flv", ".webm", ".mpg", ".mpeg", ".vob", ".ts",
    ".3gp", ".3g2", ".ogv", ".mp3", ".wav", ".aac", ".m4a", ".ac3", ".ogg", ".wma", ".flac", ".amr", ".mp2",
};

}  // namespace

// Returns whatever desktop::RegisterApplication reports; nothing here retries or logs.
bool RegisterCorvinaOnDesktop() {
    return desktop::RegisterApplication(desktop::XdgDirs::FromEnvironment(), desktop::CorvinaIdentity(),
                                        platform::RunningProgramPath(), platform::RunningProgramFolder(),
                                        desktop::MimeTypesForExtensions(kMediaExtensions));
}

}  // namespace converter
