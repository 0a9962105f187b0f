/*
 * Picks the files for the after-conversion actions, checking the file system at call time, so
 * files removed since the conversion are left out. Null pointers among the items are skipped.
 */
#include "converter/actions/converted_files.h"

#include <filesystem>

namespace actions {

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    // With the error_code overload a failed check, such as a missing permission, counts as no file
    // instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool IsConvertedRow(const converter::ConvertItem& item) {
    return item.status == converter::kStatusSucceeded && IsFile(item.outputPath);
}

std::vector<std::string> ConvertedOutputs(const std::vector<const converter::ConvertItem*>& items) {
    std::vector<std::string> paths;
    for (const converter::ConvertItem* item : items)
        if (item && IsConvertedRow(*item)) paths.push_back(item->outputPath);
    return paths;
}

std::vector<std::string> ExistingSources(const std::vector<const converter::ConvertItem*>& items) {
    std::vector<std::string> paths;
    for (const converter::ConvertItem* item : items)
        if (item && IsFile(item->sourcePath)) paths.push_back(item->sourcePath);
    return paths;
}

}  // namespace actions
