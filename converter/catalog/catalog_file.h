// MediaFormats.xml: the complete state of the catalogue between runs (names, hidden
// flags, presets, default presets, Custom presets), read over the built catalogue at
// start-up and written at exit when something changed.
#pragma once

#include "converter/catalog/format_catalog.h"

#include <filesystem>
#include <string>

namespace catalog {

constexpr char kCatalogFileName[] = "MediaFormats.xml";
constexpr char kCatalogGenerator[] = "Vantrel Corvina";

// Results of ReadCatalogFile.
constexpr int kReadTaken = 0;          // the whole file was taken
constexpr int kReadNoFile = -1;        // no path, or no such file
constexpr int kReadOtherVersion = 1;   // another catalogue version: nothing taken
constexpr int kReadUnreadable = 2;     // the file exists but cannot be read
constexpr int kReadNotXml = 3;         // not a well-formed document
constexpr int kReadNoRoot = 4;         // no MediaFormats element
constexpr int kReadMissingGroup = 5;   // a group element is missing; groups before it were read

// Builds the catalogue and loads `<dataFolder>/MediaFormats.xml` over it. Always 0: a
// missing or broken file never stops start-up.
int LoadCatalogFromDataFolder(FormatCatalog& catalog, const std::filesystem::path& dataFolder);

// Saves the previous state (if any), builds the groups afresh and reads the file at
// `path`; when the file cannot be taken as a whole, every format gets its built-in
// presets and the catalogue is marked changed. Always 0; see catalog.loadStatus.
// Presets of the previous state must no longer be in use.
int LoadCatalog(FormatCatalog& catalog, const std::string& path);

// Writes the file when the catalogue has groups, a file path and changes. A file that
// was not taken at loading is first kept under a backup name ("MediaFormats.xml.bak",
// then ".bak.1", ...); a file that could not be read at all is never replaced.
// 0 written, 1 nothing to write, -1 not written.
int SaveCatalog(FormatCatalog& catalog);

// Reads the file over a freshly built catalogue; one of the kRead results.
// `message`, when given, receives a description of what was wrong.
int ReadCatalogFile(const std::string& path, FormatCatalog& catalog,
                    std::string* message = nullptr);

// The document WriteCatalogFile writes.
std::string CatalogText(const FormatCatalog& catalog);

// Writes the catalogue to `path`, replacing the file atomically: after a crash or a full
// disk the previous file is still whole. 0 or -1.
int WriteCatalogFile(const std::string& path, const FormatCatalog& catalog,
                     std::string* message = nullptr);

}  // namespace catalog
