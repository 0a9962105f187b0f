// A MediaFormats.xml written before the catalogue's second revision: read as it stands,
// then given the new formats and presets, losing and renumbering nothing.
#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/catalog_upgrade.h"
#include "converter/catalog/format_list.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <set>

using namespace catalog;
using testsupport::TempDir;
using tinyxml2::XMLElement;

namespace {

// The names of the presets the second revision brought, per format.
std::set<std::string> NewPresetNames(const MediaFormat& format) {
    // Collects the names of built-in presets whose revision is above 1; a format with no built-in
    // description yields an empty set.
    std::set<std::string> names;
    if (format.builtIn)
        for (const BuiltInPreset& p : format.builtIn->presets)
            if (p.revision > 1)
                names.insert(p.name);
    return names;
}

// Walks from the root to the group and then to the format element. The root and the group must
// exist; null comes back only when the group has no element for that format.
XMLElement* FormatElement(tinyxml2::XMLDocument& doc, const char* group, const char* format) {
    return doc.FirstChildElement("MediaFormats")->FirstChildElement(group)->FirstChildElement(format);
}

// Returns the first PresetFormat child whose Name attribute equals `name`, or null.
XMLElement* PresetNamed(XMLElement* format, const std::string& name) {
    for (XMLElement* p = format->FirstChildElement("PresetFormat"); p; p = p->NextSiblingElement("PresetFormat"))
        if (name == p->Attribute("Name"))
            return p;
    return nullptr;
}

// The file a user of the first revision has: the whole catalogue as it was then (no
// revision mark, no OPUS format, none of the new presets, "For Fackbook"), with the
// user's own changes.
std::string OldUserFile(const std::string& path) {
    // Writes the current built-in catalogue, then edits its XML back to the earlier shape. It
    // drops the Revision attribute, removes every revision-2 preset from whichever groups hold the
    // format, and removes the OPUS format. Only then does it apply the user's edits.
    auto built = MakeBuiltInCatalog();
    EXPECT_EQ(WriteCatalogFile(path, *built), 0);
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    XMLElement* root = doc.FirstChildElement("MediaFormats");
    root->DeleteAttribute("Revision");
    for (MediaFormat* format : built->Formats()) {
        const std::set<std::string> added = NewPresetNames(*format);
        for (const char* group : {"MCG_Video", "MCG_Audio", "MCG_Device"}) {
            XMLElement* f = FormatElement(doc, group, format->identifier.c_str());
            if (!f)
                continue;
            for (const std::string& name : added)
                if (XMLElement* p = PresetNamed(f, name))
                    f->DeleteChild(p);
        }
    }
    XMLElement* audio = root->FirstChildElement("MCG_Audio");
    audio->DeleteChild(audio->FirstChildElement("MC_opus"));
    XMLElement* mp4 = FormatElement(doc, "MCG_Video", "MC_mp4");
    // substr(12) skips the 12 characters of "For Facebook", so a name that is exactly that becomes
    // "For Fackbook" and a longer name keeps its tail.
    for (XMLElement* p = mp4->FirstChildElement("PresetFormat"); p; p = p->NextSiblingElement("PresetFormat")) {
        std::string name = p->Attribute("Name");
        if (name.starts_with("For Facebook"))
            p->SetAttribute("Name", ("For Fackbook" + name.substr(12)).c_str());
    }
    // The user's changes: an edited built-in preset made the default, MP4 hidden, a
    // preset of their own in MKV, a preset deleted from OGG, WEBM left hidden.
    XMLElement* h264 = PresetNamed(mp4, "H.264 video");
    h264->SetAttribute("Name", "H.264 small");
    h264->FirstChildElement("Video")->SetAttribute("BitRate", 1234000);
    // DefaultFormat 1 selects the second preset, the renamed H.264 one, which the upgraded
    // catalogue must still report as its default.
    mp4->SetAttribute("DefaultFormat", 1);
    mp4->SetAttribute("Flags", 65539);
    XMLElement* mkv = FormatElement(doc, "MCG_Video", "MC_mkv");
    // The user's MKV preset is a deep copy of the first MKV preset, renamed and set to 800x600. It
    // is placed after the last preset, so it ends the old list at index 4.
    XMLElement* mine = mkv->FirstChildElement("PresetFormat")->DeepClone(&doc)->ToElement();
    mine->SetAttribute("Name", "My MKV");
    mine->FirstChildElement("Video")->SetAttribute("Resolution", "800x600");
    mkv->InsertAfterChild(mkv->LastChildElement("PresetFormat"), mine);
    XMLElement* ogg = FormatElement(doc, "MCG_Audio", "MC_ogg");
    // Deleting "Good Quality" leaves OGG with "Auto" and "High Quality", and the upgrade must not
    // put it back.
    ogg->DeleteChild(PresetNamed(ogg, "Good Quality"));
    EXPECT_EQ(doc.SaveFile(path.c_str()), tinyxml2::XML_SUCCESS);
    return testsupport::ReadFile(path);
}

std::vector<std::string> Names(const MediaFormat& format) {
    std::vector<std::string> names;
    for (const PresetPtr& p : format.presets)
        names.push_back(p->settings.name.str());
    return names;
}

}  // namespace

TEST(CatalogUpgrade, AnOldFileGainsTheNewPresetsAndKeepsEveryChange) {
    TempDir dir;
    const std::string path = dir.file("MediaFormats.xml");
    const std::string old = OldUserFile(path);
    // These checks confirm the built file really has the old shape, so what follows tests the
    // upgrade and not leftovers from the built-in catalogue.
    ASSERT_EQ(old.find("Revision"), std::string::npos);
    ASSERT_EQ(old.find("MC_opus"), std::string::npos);
    ASSERT_EQ(old.find("same quality"), std::string::npos);

    auto built = MakeBuiltInCatalog();
    {
        FormatCatalog catalog;
        LoadCatalog(catalog, path);
        EXPECT_EQ(catalog.loadStatus, CatalogLoadStatus::Loaded) << catalog.loadMessage;
        // changed is 1 because the upgrade altered what was read, so the catalogue is written
        // back.
        EXPECT_EQ(catalog.changed, 1) << "written back with the new revision";

        MediaFormat* mp4 = catalog.FindFormat("MC_mp4");
        EXPECT_TRUE(mp4->IsHidden()) << "a hidden format stays hidden";
        EXPECT_TRUE(catalog.FindFormat("MC_webm")->IsHidden());
        EXPECT_EQ(mp4->defaultPreset, 1);
        // 36 is the 30 old presets, at unchanged indices 0 to 29, plus 6 new ones appended from
        // index 30.
        ASSERT_EQ(mp4->presets.size(), 36u);
        EXPECT_EQ(mp4->presets[1]->settings.name, "H.264 small");
        EXPECT_EQ(mp4->presets[1]->settings.videoBitRate, 1234000);
        EXPECT_EQ(mp4->presets[17]->settings.name, "For Fackbook") << "the file's names are the user's";
        EXPECT_EQ(mp4->presets[29]->settings.name, "For VK.com") << "old numbers unchanged";
        EXPECT_EQ(mp4->presets[30]->settings.name, "H.265 - same quality");
        EXPECT_EQ(mp4->presets[30]->settings.videoQuality, kHevcQuality);
        // The new preset points at the video entry owned by this loaded format, found by its
        // identifier.
        EXPECT_EQ(mp4->presets[30]->videoEntry, mp4->FindVideoEntry("VC_libx265"));

        MediaFormat* mkv = catalog.FindFormat("MC_mkv");
        const std::vector<std::string> mkvNames = Names(*mkv);
        // 11 is the 4 old MKV presets, then the user's at index 4, then 6 new ones at indices 5 to
        // 10; new presets go after the user's own.
        ASSERT_EQ(mkvNames.size(), 11u);
        EXPECT_EQ(mkvNames[4], "My MKV");
        EXPECT_EQ(mkv->presets[4]->settings.width, 800);
        EXPECT_EQ(mkvNames[5], "H.265 - same quality");
        EXPECT_EQ(mkvNames[10], "AV1 - same quality, HD 1080p");

        EXPECT_EQ(Names(*catalog.FindFormat("MC_ogg")), (std::vector<std::string>{"Auto", "High Quality"}))
            << "a deleted preset stays deleted";
        EXPECT_EQ(Names(*catalog.FindFormat("MC_webm")).back(), "VP9 + Opus - same quality");
        EXPECT_EQ(Names(*catalog.FindFormat("MC_iPhone")).back(), "iPhone (H.265)");

        MediaFormat* opus = catalog.FindFormat("MC_opus");
        EXPECT_EQ(Names(*opus), (std::vector<std::string>{"64 kbps", "96 kbps", "128 kbps"}));
        EXPECT_EQ(opus->defaultPreset, 1);
        EXPECT_FALSE(opus->IsHidden());

        // Formats the user did not touch are the built-in ones again.
        EXPECT_EQ(Names(*catalog.FindFormat("MC_wmv")), Names(*built->FindFormat("MC_wmv")));
        // One OGG preset removed and one MKV preset added cancel out, so the total equals the
        // number the expression starts from.
        EXPECT_EQ(EnumeratePresets(catalog).size(), 460u - 1 /* OGG */ + 1 /* MKV */);

        // The main window's remembered format (a list position) still names the same
        // format although OPUS now comes before the devices.
        const std::vector<FormatListEntry> list = ListShownFormats(catalog);
        // Returns the format's index in the shown list, or -1; entries with no format are skipped.
        auto positionOf = [&](const char* id) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].format && list[i].format->identifier == id)
                    return static_cast<int>(i);
            return -1;
        };
        const int iPhone = positionOf("MC_iPhone");
        ASSERT_GT(iPhone, positionOf("MC_opus"));
        // OPUS now comes before the devices, so a position saved before the upgrade as one below
        // iPhone's current place maps up by one. For example, a saved 19 gives 20 when iPhone now
        // sits at 20. MKV and WMA map to themselves.
        EXPECT_EQ(ListPositionAfterUpgrade(catalog, iPhone - 1), iPhone);
        EXPECT_EQ(ListPositionAfterUpgrade(catalog, positionOf("MC_mkv")), positionOf("MC_mkv"));
        EXPECT_EQ(ListPositionAfterUpgrade(catalog, positionOf("MC_wma")), positionOf("MC_wma"));
    }
    // Written at exit with the revision: the next start takes it as it is, adding nothing.
    const std::string rewritten = testsupport::ReadFile(path);
    // The revision mark was written when the scoped catalogue ended. A file carrying it is taken
    // as is, so the reload reports no change and gives the same counts.
    EXPECT_NE(rewritten.find("Revision=\"2\""), std::string::npos);
    FormatCatalog again;
    LoadCatalog(again, path);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.FindFormat("MC_mp4")->presets.size(), 36u);
    EXPECT_EQ(again.FindFormat("MC_mkv")->presets.size(), 11u);
    again.filePath.clear();
}

// A user of the second revision who deleted a new preset does not get it back.
TEST(CatalogUpgrade, ACurrentFileIsTakenAsItIs) {
    TempDir dir;
    const std::string path = dir.file("MediaFormats.xml");
    {
        // Because it is built from the current catalogue, the file carries the revision mark; MKV
        // is cut to its first five presets and OPUS is emptied.
        auto catalog = MakeBuiltInCatalog();
        MediaFormat* mkv = catalog->FindFormat("MC_mkv");
        mkv->presets.resize(5);
        catalog->FindFormat("MC_opus")->presets.clear();
        ASSERT_EQ(WriteCatalogFile(path, *catalog), 0);
    }
    FormatCatalog catalog;
    LoadCatalog(catalog, path);
    catalog.filePath.clear();
    // No upgrade runs, so none of the removed presets come back, not even revision-2 ones.
    EXPECT_EQ(catalog.changed, 0);
    EXPECT_EQ(catalog.FindFormat("MC_mkv")->presets.size(), 5u);
    EXPECT_TRUE(catalog.FindFormat("MC_opus")->presets.empty());
}

// Quality and speed survive the file; presets without them keep the old attributes only.
TEST(CatalogUpgrade, QualityAndSpeedAreStored) {
    TempDir dir;
    const std::string path = dir.file("MediaFormats.xml");
    {
        auto catalog = MakeBuiltInCatalog();
        MediaFormat* mkv = catalog->FindFormat("MC_mkv");
        // The MKV custom preset gets VP9, quality 40 and speed "2", and AssignPreset must accept
        // these before the file is written.
        PresetRecord& custom = mkv->customPreset->settings;
        custom.videoCodec.Assign("VC_libvpx-vp9");
        custom.videoQuality = 40;
        custom.videoSpeed.Assign("2");
        ASSERT_TRUE(AssignPreset(*mkv->customPreset, custom));
        ASSERT_EQ(WriteCatalogFile(path, *catalog), 0);
    }
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    XMLElement* mkv = FormatElement(doc, "MCG_Video", "MC_mkv");
    // The custom preset is stored under CustomFormat, and its Video element carries the Quality
    // and Speed attributes.
    XMLElement* custom = mkv->FirstChildElement("CustomFormat")->FirstChildElement("Video");
    EXPECT_STREQ(custom->Attribute("Quality"), "40");
    EXPECT_STREQ(custom->Attribute("Speed"), "2");
    XMLElement* hd = PresetNamed(mkv, "HD 720p")->FirstChildElement("Video");
    // A preset that sets neither value writes neither attribute.
    EXPECT_EQ(hd->Attribute("Quality"), nullptr);
    EXPECT_EQ(hd->Attribute("Speed"), nullptr);

    FormatCatalog catalog;
    LoadCatalog(catalog, path);
    catalog.filePath.clear();
    // Reading back restores both values and resolves the codec to the VP9 entry.
    const FormatPreset& read = *catalog.FindFormat("MC_mkv")->customPreset;
    EXPECT_EQ(read.settings.videoQuality, 40);
    EXPECT_EQ(read.settings.videoSpeed, "2");
    EXPECT_EQ(read.videoEntry->identifier, "VC_libvpx-vp9");
}
