// A damaged MediaFormats.xml read piece by piece: whatever the bytes, the
// salvaged catalogue is written in a form that is taken whole at the next start.
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/catalog_salvage.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string written = fuzzsupport::ScratchPath("salvaged.xml");
    catalog::FormatCatalog salvaged;
    catalog::BuildCatalogGroups(salvaged);
    catalog::SalvageCatalogText(fuzzsupport::Bytes(data, size), salvaged);
    FUZZ_CHECK(catalog::WriteCatalogFile(written, salvaged) == 0);
    catalog::FormatCatalog again;
    catalog::BuildCatalogGroups(again);
    FUZZ_CHECK(catalog::ReadCatalogFile(written, again) == catalog::kReadTaken);
    return 0;
}
