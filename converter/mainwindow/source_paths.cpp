#include "converter/mainwindow/source_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace converter {

namespace {

bool HasPlaylistExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".m3u" || ext == ".pls";
}

}  // namespace

std::vector<std::string> FilesOfPath(const std::string& path, const SourceReaders& readers) {
    if (!HasPlaylistExtension(path)) return {path};
    std::vector<std::string> entries;
    if (!readers.readPlaylist || !readers.readPlaylist(path, entries)) return {};
    return entries;
}

std::vector<std::string> FilesOfSource(const SourceRequest& request, const SourceReaders& readers) {
    std::error_code ec;
    if (!request.walkFolders || !std::filesystem::is_directory(request.path, ec))
        return FilesOfPath(request.path, readers);
    std::vector<std::string> files;
    if (readers.collectFiles) {
        readers.collectFiles(request.path, request.filter, request.scanSubfolders, [&](const std::string& file) {
            for (std::string& entry : FilesOfPath(file, readers)) files.push_back(std::move(entry));
        });
    }
    return files;
}

}  // namespace converter
