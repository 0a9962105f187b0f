/*
 * Turns one given source into the files to probe: a playlist becomes its entries, a walked folder
 * becomes its collected files with any playlists among them expanded, and anything else stays as
 * itself.
 */
#include "converter/mainwindow/source_paths.h"

#include "common/playlist/path_list.h"

#include <filesystem>

namespace converter {

std::vector<std::string> FilesOfPath(const std::string& path, const SourceReaders& readers) {
    if (!playlist::IsPathListFile(path)) return {path};
    std::vector<std::string> entries;
    // A missing reader and a failed read both give an empty list, so the playlist file itself is
    // never listed.
    if (!readers.readPlaylist || !readers.readPlaylist(path, entries)) return {};
    return entries;
}

std::vector<std::string> FilesOfSource(const SourceRequest& request, const SourceReaders& readers) {
    std::error_code ec;
    // A failed directory test counts as not a folder.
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
