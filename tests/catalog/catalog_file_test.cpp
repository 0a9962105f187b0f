/*
 * Tests reading and writing the format catalogue as an XML file. LoadCatalog and
 * LoadCatalogFromDataFolder fill a FormatCatalog from a MediaFormats document, and
 * WriteCatalogFile and SaveCatalog write one back. Small string builders make documents with
 * chosen defects, and ExpectSameCatalog compares two catalogues field by field. The tests cover
 * several cases: a missing file, which gives built-ins written when the catalogue goes out of
 * scope; rejected files, which fall back to built-ins and keep the old bytes under a backup name;
 * tolerant parsing of single presets; and writes that fail or are killed, which leave the old or
 * the new document whole.
 */
#include "common/app/atomic_file.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/catalog_file.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace catalog;
namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Binary mode keeps every byte, so tests can compare files exactly, including a byte order mark or
// a trailing newline. A path that cannot be opened gives an empty string instead of throwing.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is flushed and closed at the end of this statement, so the file is complete
// before the next line loads or reads it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names are sorted so that comparing with an expected vector does not depend on directory
// order. Tests use this to prove that no temporary or backup file was left behind.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// filePath is left as LoadCatalog set it, so SaveCatalog on the result targets the loaded path;
// the first test and the group order test rely on this.
std::unique_ptr<FormatCatalog> Load(const std::string& path) {
    auto catalog = std::make_unique<FormatCatalog>();
    LoadCatalog(*catalog, path);
    return catalog;
}

// Loads without ever writing back, for inspecting what a file gives.
std::unique_ptr<FormatCatalog> Inspect(const std::string& path) {
    // With filePath emptied, tests can assert on loadStatus and changed while the file on disk
    // stays as the test wrote it.
    auto catalog = Load(path);
    catalog->filePath.clear();
    return catalog;
}

// Counts matches in e, in every following sibling and in all their descendants, depth first.
// Called with the root, it covers the whole document; for example, PresetFormat elements sit two
// levels below the group headings.
int CountElements(const tinyxml2::XMLElement* e, const char* name) {
    int n = 0;
    for (; e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) == name)
            ++n;
        n += CountElements(e->FirstChildElement(), name);
    }
    return n;
}

// The names come back in document order, so the layout test checks the exact order the writer
// emits attributes in, not only that they are present.
std::vector<std::string> AttributeNames(const tinyxml2::XMLElement* e) {
    std::vector<std::string> names;
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

// Every stored field of two catalogues.
void ExpectSameCatalog(const FormatCatalog& a, const FormatCatalog& b) {
    // The comparison is positional, so group, format and preset order must all match. Each ASSERT
    // on sizes stops this function before indexing past the shorter list.
    ASSERT_EQ(a.groups.size(), b.groups.size());
    EXPECT_EQ(a.version, b.version);
    for (size_t g = 0; g < a.groups.size(); ++g) {
        const FormatGroup& x = *a.groups[g];
        const FormatGroup& y = *b.groups[g];
        SCOPED_TRACE(x.identifier);
        EXPECT_EQ(x.identifier, y.identifier);
        EXPECT_EQ(x.displayName, y.displayName);
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.defaultFormat, y.defaultFormat);
        ASSERT_EQ(x.formats.size(), y.formats.size());
        for (size_t f = 0; f < x.formats.size(); ++f) {
            const MediaFormat& m = *x.formats[f];
            const MediaFormat& n = *y.formats[f];
            SCOPED_TRACE(m.identifier);
            EXPECT_EQ(m.identifier, n.identifier);
            EXPECT_EQ(m.displayName, n.displayName);
            EXPECT_EQ(m.flags, n.flags);
            EXPECT_EQ(m.defaultPreset, n.defaultPreset);
            ASSERT_EQ(m.presets.size(), n.presets.size());
            // Codec entries are compared by identifier, with an empty string standing for an
            // absent entry; an entry on one side and none on the other therefore fails. The whole
            // settings record is compared with its operator==, and the preset name is printed on
            // failure.
            auto same = [](const FormatPreset& p, const FormatPreset& q) {
                EXPECT_EQ(p.settings, q.settings) << p.settings.name.str();
                EXPECT_EQ(p.videoEntry ? p.videoEntry->identifier : "",
                          q.videoEntry ? q.videoEntry->identifier : "");
                EXPECT_EQ(p.audioEntry ? p.audioEntry->identifier : "",
                          q.audioEntry ? q.audioEntry->identifier : "");
            };
            for (size_t i = 0; i < m.presets.size(); ++i)
                same(*m.presets[i], *n.presets[i]);
            // customPreset is dereferenced for every format, so both catalogues must have one for
            // each format.
            same(*m.customPreset, *n.customPreset);
        }
    }
}

// A small document: one MP4 format in the Video group, one MP3 format in the Audio
// group, an empty Device group.
std::string Document(const std::string& mp4Body, const std::string& mp3Body = "",
                     const std::string& version = "1.3.3", int mp4Default = 0) {
    // The bodies are pasted in verbatim, so tests can inject malformed or partial presets. The
    // version and the MP4 DefaultFormat can be overridden to test version rejection and range
    // checks on the default index.
    return "<?xml version=\"1.0\"?>\n<MediaFormats Version=\"" + version +
           "\" Generator=\"Vantrel Corvina\" Revision=\"2\">\n"
           "<MCG_Video Name=\"Video\" Flags=\"131072\" DefaultCodec=\"0\">"
           "<MC_mp4 Name=\"MP4\" Flags=\"3\" DefaultFormat=\"" + std::to_string(mp4Default) +
           "\">" + mp4Body + "</MC_mp4></MCG_Video>\n"
           "<MCG_Audio Name=\"Audio\" Flags=\"131072\" DefaultCodec=\"0\">"
           "<MC_mp3 Name=\"MP3\" Flags=\"2\" DefaultFormat=\"0\">" + mp3Body +
           "</MC_mp3></MCG_Audio>\n"
           "<MCG_Device Name=\"Device\" Flags=\"131072\" DefaultCodec=\"0\"/>\n"
           "</MediaFormats>\n";
}

std::string VideoElement(const std::string& codec = "VC_libx264",
                         const std::string& resolution = "1280x720",
                         const std::string& rest = "Aspect=\"0/0\" FrameRate=\"25/1\" "
                                                   "BitRate=\"4000000\" Preset=\"\"") {
    // rest supplies every attribute after Resolution, so a test drops FrameRate or Preset by
    // passing a shorter rest string.
    return "<Video Flags=\"0\" Codec=\"" + codec + "\" Resolution=\"" + resolution + "\" " +
           rest + "/>";
}

std::string AudioElement(const std::string& codec = "AC_libfaac",
                         const std::string& rest = "Channels=\"2\" SampleRate=\"44100\" "
                                                   "BitRate=\"128000\"") {
    return "<Audio Flags=\"0\" Codec=\"" + codec + "\" " + rest + "/>";
}

std::string PresetElement(const std::string& attributes, const std::string& body,
                          const char* element = "PresetFormat") {
    // The element parameter lets the same builder produce the CustomFormat element that holds a
    // format's custom preset.
    return std::string("<") + element + " " + attributes + ">" + body + "</" + element + ">";
}

}  // namespace

TEST(CatalogFile, NoFileGivesBuiltInsAndWritesTheWholeCatalogueAtExit) {
    TempDir dir;
    fs::path file = dir.path() / "MediaFormats.xml";
    {
        // The block scope matters: the catalogue is destroyed at its closing brace, and the file
        // is expected to appear only after that.
        FormatCatalog catalog;
        EXPECT_EQ(LoadCatalogFromDataFolder(catalog, dir.path()), 0);
        EXPECT_EQ(catalog.loadStatus, CatalogLoadStatus::NoFile);
        EXPECT_EQ(catalog.filePath, file.string());
        EXPECT_EQ(catalog.changed, 1);
        // With no file, the catalogue holds the built-ins and is marked changed, so that leaving
        // the scope writes them out.
        EXPECT_EQ(EnumeratePresets(catalog).size(), 460u);
        EXPECT_FALSE(fs::exists(file)) << "written at exit, not before";
    }
    ASSERT_TRUE(fs::exists(file));
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(file.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.FirstChildElement("MediaFormats");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->Attribute("Version"), "1.3.3");
    EXPECT_STREQ(root->Attribute("Generator"), "Vantrel Corvina");
    int formats = 0;
    // Counts the second-level elements, one per format under each group heading. The 58 here
    // matches the 58 CustomFormat elements, one per format.
    for (const auto* g = root->FirstChildElement(); g; g = g->NextSiblingElement())
        for (const auto* f = g->FirstChildElement(); f; f = f->NextSiblingElement())
            ++formats;
    EXPECT_EQ(formats, 58);
    EXPECT_EQ(CountElements(root, "PresetFormat"), 460);
    EXPECT_EQ(CountElements(root, "CustomFormat"), 58);

    // The next start takes it as it is and has nothing to write.
    auto again = Load(file.string());
    // A file just written from the built-ins loads as Loaded with changed 0 and compares equal to
    // a fresh built-in catalogue.
    EXPECT_EQ(again->loadStatus, CatalogLoadStatus::Loaded);
    EXPECT_EQ(again->changed, 0);
    auto builtIn = MakeBuiltInCatalog();
    ExpectSameCatalog(*builtIn, *again);
    // For this unchanged catalogue SaveCatalog gives 1. It gives 0 after a real write in the group
    // order test and -1 for an unreadable file.
    EXPECT_EQ(SaveCatalog(*again), 1);
}

TEST(CatalogFile, DocumentLayout) {
    TempDir dir;
    auto catalog = MakeBuiltInCatalog();
    // Hiding MC_mkv must show up in its written Flags, set against MC_mp4's value, which is left
    // alone.
    catalog->FindFormat("MC_mkv")->flags |= kItemHidden;
    MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    // Turning the MP4 custom preset's audio off must appear as the CustomFormat Audio Flags value
    // checked further down.
    mp4->customPreset->settings.audioFlags = kPresetStreamOff;
    std::string path = dir.file("MediaFormats.xml");
    ASSERT_EQ(WriteCatalogFile(path, *catalog), 0);
    std::string text = ReadText(path);
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\"?>")) << text.substr(0, 60);
    // The writer emits no byte order mark and no encoding declaration, though the reader accepts a
    // mark (see AByteOrderMarkIsAccepted).
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(text.find("encoding="), std::string::npos);

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    const auto* root = doc.FirstChildElement("MediaFormats");
    // Attribute order is part of the layout, so these are exact vector comparisons, not set
    // comparisons.
    EXPECT_EQ(AttributeNames(root), (std::vector<std::string>{"Version", "Generator", "Revision"}));
    const auto* video = root->FirstChildElement();
    EXPECT_STREQ(video->Name(), "MCG_Video");
    EXPECT_STREQ(video->NextSiblingElement()->Name(), "MCG_Audio");
    EXPECT_STREQ(video->NextSiblingElement()->NextSiblingElement()->Name(), "MCG_Device");
    EXPECT_EQ(AttributeNames(video), (std::vector<std::string>{"Name", "Flags", "DefaultCodec"}));
    EXPECT_STREQ(video->Attribute("Flags"), "131072");
    const auto* mkv = video->FirstChildElement("MC_mkv");
    EXPECT_EQ(AttributeNames(mkv), (std::vector<std::string>{"Name", "Flags", "DefaultFormat"}));
    EXPECT_STREQ(mkv->Attribute("Flags"), "65539");
    EXPECT_STREQ(video->FirstChildElement("MC_mp4")->Attribute("Flags"), "3");

    const auto* preset = video->FirstChildElement("MC_mp4")->FirstChildElement("PresetFormat");
    EXPECT_EQ(AttributeNames(preset), (std::vector<std::string>{"Name", "Flags"}));
    EXPECT_STREQ(preset->Attribute("Name"), "Auto");
    const auto* v = preset->FirstChildElement();
    EXPECT_STREQ(v->Name(), "Video");
    EXPECT_EQ(AttributeNames(v), (std::vector<std::string>{"Flags", "Codec", "Resolution",
                                                           "Aspect", "FrameRate", "BitRate",
                                                           "Preset"}));
    EXPECT_STREQ(v->Attribute("Flags"), "1");  // same quality
    EXPECT_STREQ(v->Attribute("Codec"), "VC_mpeg4");
    EXPECT_STREQ(v->Attribute("Resolution"), "0x0");
    EXPECT_STREQ(v->Attribute("FrameRate"), "0/0");
    const auto* a = v->NextSiblingElement();
    EXPECT_STREQ(a->Name(), "Audio");
    EXPECT_EQ(AttributeNames(a), (std::vector<std::string>{"Flags", "Codec", "Channels",
                                                           "SampleRate", "BitRate", "Preset"}));
    // The custom preset is written last inside its format, after every PresetFormat.
    const auto* custom = video->FirstChildElement("MC_mp4")->LastChildElement();
    EXPECT_STREQ(custom->Name(), "CustomFormat");
    EXPECT_STREQ(custom->FirstChildElement("Audio")->Attribute("Flags"), "2147483648");

    // An audio-only format has no Video element.
    const auto* mp3 = root->FirstChildElement("MCG_Audio")->FirstChildElement("MC_mp3");
    EXPECT_FALSE(mp3->FirstChildElement("PresetFormat")->FirstChildElement("Video"));
}

// Everything the user can change comes back from the file as it was written.
TEST(CatalogFile, RoundTripKeepsEveryField) {
    TempDir dir;
    std::string path = dir.file("MediaFormats.xml");
    auto catalog = MakeBuiltInCatalog();
    catalog->groups[2]->flags |= kItemHidden;
    // The XML special characters check that the writer escapes names and that the reader restores
    // them.
    catalog->groups[1]->displayName = "Sound & \"Music\" <only>";
    catalog->groups[1]->defaultFormat = 3;
    MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    // The multibyte UTF-8 bytes must pass through unchanged.
    mp4->displayName = "MP4 \xE2\x80\x93 mine";
    mp4->defaultPreset = 7;
    // Swapping and erasing presets checks that their order and count come back as written, not as
    // built in.
    std::swap(mp4->presets[0], mp4->presets[5]);
    mp4->presets.erase(mp4->presets.begin() + 10);
    // The new preset is filled through AssignPreset, which reports whether the record was
    // accepted. Every field is set away from the defaults, so a field that is dropped would show.
    PresetPtr added = NewPreset(*mp4);
    PresetRecord r;
    r.name = "Caf\xC3\xA9 <&> 'quoted' \"name\"";
    r.flags = 5;
    r.videoFlags = kPresetVideoSameQuality;
    r.videoCodec = "VC_libxvid";
    r.width = 854;
    r.height = 480;
    r.aspectNum = 16;
    r.aspectDen = 9;
    r.frameRateNum = 24000;
    r.frameRateDen = 1001;
    r.videoBitRate = 1234567;
    r.videoPreset = "slow";
    r.audioFlags = 0;
    r.audioCodec = "AC_libvo_amrwbenc";
    r.channels = 1;
    r.sampleRate = 16000;
    r.audioBitRate = 23850;
    r.audioPreset = "voice";
    ASSERT_TRUE(AssignPreset(*added, r));
    mp4->presets.push_back(added);
    // The same record is reused for the custom preset, with video switched off, so that stream
    // flags are also tested on a CustomFormat.
    r.videoFlags = kPresetStreamOff;
    r.name = "Custom";
    ASSERT_TRUE(AssignPreset(*mp4->customPreset, r));
    catalog->FindFormat("MC_wav")->flags |= kItemHidden;
    // A format emptied of presets must come back empty, not refilled from the built-ins.
    catalog->FindFormat("MC_ogg")->presets.clear();
    ASSERT_EQ(WriteCatalogFile(path, *catalog), 0);

    auto read = Inspect(path);
    EXPECT_EQ(read->loadStatus, CatalogLoadStatus::Loaded);
    ExpectSameCatalog(*catalog, *read);

    // Written again, the file is byte for byte the same.
    std::string second = dir.file("again.xml");
    // A second write from the re-read catalogue must match byte for byte: reading loses nothing,
    // and writing depends only on the catalogue.
    ASSERT_EQ(WriteCatalogFile(second, *read), 0);
    EXPECT_EQ(ReadText(path), ReadText(second));
}

// Each reason for not taking a file: built-in presets (beside what could be salvaged),
// changed set, and the file itself untouched until exit; it is kept under a dated name
// when damaged, else under a backup name before being replaced.
TEST(CatalogFile, FilesThatAreNotTakenFallBackToBuiltIns) {
    const std::string taken = Document(PresetElement(
        "Name=\"Mine\" Flags=\"0\"", VideoElement() + AudioElement()));
    // salvaged is what the case expects in catalog.salvaged. It also picks the backup name: the
    // empty file and the version cases expect MediaFormats.xml.bak, the others a name with the
    // damaged- prefix.
    struct Case {
        const char* what;
        std::string text;
        CatalogLoadStatus status;
        bool salvaged = true;
    };
    std::string reversed = taken;
    const Case cases[] = {
        {"not XML", "this is not <xml", CatalogLoadStatus::NotXml},
        {"empty", "", CatalogLoadStatus::NotXml, false},
        {"truncated", taken.substr(0, taken.size() / 2), CatalogLoadStatus::NotXml},
        {"no root", "<?xml version=\"1.0\"?><Formats Version=\"1.3.3\"/>",
         CatalogLoadStatus::NoRoot},
        {"other version", Document("", "", "1.0"), CatalogLoadStatus::OtherVersion, false},
        {"no version", "<MediaFormats><MCG_Video/><MCG_Audio/><MCG_Device/></MediaFormats>",
         CatalogLoadStatus::OtherVersion, false},
        {"missing group",
         "<MediaFormats Version=\"1.3.3\"><MCG_Video Name=\"Vids\"/><MCG_Device/></MediaFormats>",
         CatalogLoadStatus::MissingGroup},
    };
    // Each case gets its own folder, so backup files from one case cannot satisfy another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path() / "MediaFormats.xml";
        WriteText(file, c.text);
        {
            FormatCatalog catalog;
            LoadCatalogFromDataFolder(catalog, dir.path());
            EXPECT_EQ(catalog.loadStatus, c.status);
            EXPECT_FALSE(catalog.loadMessage.empty());
            EXPECT_EQ(catalog.changed, 1);
            // The preset totals are checked only as lower bounds, since what was salvaged can
            // change the exact number.
            EXPECT_GE(EnumeratePresets(catalog).size(), 443u);
            EXPECT_GE(catalog.FindFormat("MC_mp4")->presets.size(), 30u);
            EXPECT_EQ(catalog.salvaged, c.salvaged);
            // While the catalogue is alive, the rejected file stays byte for byte as written.
            EXPECT_EQ(ReadText(file), c.text);
        }
        // Only after the scope ends are the old bytes expected under a backup name. For a salvaged
        // case, whichever damaged- file exists replaces the default name.
        std::string kept = "MediaFormats.xml.bak";
        if (c.salvaged)
            for (const std::string& name : FilesIn(dir.path()))
                if (name.rfind("MediaFormats.xml.damaged-", 0) == 0)
                    kept = name;
        EXPECT_EQ(ReadText(dir.path() / kept), c.text) << "kept";
        // The file written at scope end must load cleanly next time.
        auto rewritten = Inspect(file.string());
        EXPECT_EQ(rewritten->loadStatus, CatalogLoadStatus::Loaded);
        EXPECT_GE(EnumeratePresets(*rewritten).size(), 443u);
    }
}

TEST(CatalogFile, MissingGroupKeepsWhatWasReadAndFillsTheRest) {
    TempDir dir;
    std::string path = dir.file("MediaFormats.xml");
    // The document has the Video and Device headings but no Audio heading, which makes it a
    // MissingGroup file.
    WriteText(path,
              "<MediaFormats Version=\"1.3.3\">"
              "<MCG_Video Name=\"Films\" Flags=\"196608\" DefaultCodec=\"2\">"
              "<MC_mp4 Name=\"Mpeg Four\" Flags=\"65539\" DefaultFormat=\"0\">" +
                  PresetElement("Name=\"Only\" Flags=\"0\"", VideoElement() + AudioElement()) +
                  PresetElement("Name=\"Custom\" Flags=\"0\"",
                                VideoElement("VC_libxvid") + AudioElement(), "CustomFormat") +
                  "</MC_mp4></MCG_Video><MCG_Device/></MediaFormats>");
    auto catalog = Inspect(path);
    // Even with MissingGroup, the Video heading's name, flags and default index come from the
    // file.
    EXPECT_EQ(catalog->loadStatus, CatalogLoadStatus::MissingGroup);
    EXPECT_EQ(catalog->groups[0]->displayName, "Films");
    EXPECT_EQ(catalog->groups[0]->flags, 196608u);
    EXPECT_EQ(catalog->groups[0]->defaultFormat, 2);
    MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    EXPECT_EQ(mp4->displayName, "Mpeg Four");
    // Hidden comes from the file's Flags value for the format, not from the built-in one.
    EXPECT_TRUE(mp4->IsHidden());
    EXPECT_EQ(mp4->customPreset->videoEntry->identifier, "VC_libxvid");
    // A format the file holds is taken as the file has it; its single preset is not merged with
    // the built-ins.
    ASSERT_EQ(mp4->presets.size(), 1u) << "the format was read whole";
    EXPECT_EQ(mp4->presets[0]->settings.name.str(), "Only");
    // A format the file does not name is filled from the built-ins here. A Loaded file instead
    // leaves such formats empty (see FormatsAndCustomPresets).
    EXPECT_EQ(catalog->FindFormat("MC_mkv")->presets.size(), MakeBuiltInCatalog()->FindFormat("MC_mkv")->presets.size());
    EXPECT_EQ(catalog->groups[1]->displayName, "Audio");
    // changed is set so that the filled-in catalogue is written back.
    EXPECT_EQ(catalog->changed, 1);
}

TEST(CatalogFile, PresetElements) {
    struct Case {
        const char* what;
        std::string mp4;
        // This count leaves out the valid VC_mpeg4 preset that every case appends after the preset
        // under test.
        int presets;          // presets MC_mp4 ends up with
        void (*check)(const FormatPreset&);
    };
    // The first parameter is taken by value and the second has a default, so each case can build a
    // preset with one element changed.
    auto plain = [](const std::string& video, const std::string& audio = AudioElement()) {
        return PresetElement("Name=\"P\" Flags=\"0\"", video + audio);
    };
    const Case cases[] = {
        {"complete", plain(VideoElement()), 1,
         [](const FormatPreset& p) {
             EXPECT_EQ(p.settings.width, 1280);
             EXPECT_EQ(p.settings.frameRateNum, 25);
             EXPECT_EQ(p.settings.audioBitRate, 128000);
             EXPECT_EQ(p.videoEntry->identifier, "VC_libx264");
         }},
        {"no Video", PresetElement("Name=\"P\" Flags=\"0\"", AudioElement()), 0, nullptr},
        {"no Audio", PresetElement("Name=\"P\" Flags=\"0\"", VideoElement()), 0, nullptr},
        {"foreign video codec", plain(VideoElement("VC_wmv2")), 0, nullptr},
        {"foreign audio codec", plain(VideoElement(), AudioElement("AC_wmav2")), 0, nullptr},
        {"resolution abc", plain(VideoElement("VC_libx264", "abc")), 1,
         [](const FormatPreset& p) {
             EXPECT_EQ(p.settings.width, 0);
             EXPECT_EQ(p.settings.height, 0);
         }},
        {"resolution 640x", plain(VideoElement("VC_libx264", "640x")), 1,
         [](const FormatPreset& p) {
             EXPECT_EQ(p.settings.width, 640);
             EXPECT_EQ(p.settings.height, 0);
         }},
        {"resolution -1x480", plain(VideoElement("VC_libx264", "-1x480")), 0, nullptr},
        {"resolution 640x-2", plain(VideoElement("VC_libx264", "640x-2")), 0, nullptr},
        {"frame rate -1/1",
         plain(VideoElement("VC_libx264", "0x0",
                            "Aspect=\"0/0\" FrameRate=\"-1/1\" BitRate=\"0\"")),
         0, nullptr},
        {"no frame rate",
         plain(VideoElement("VC_libx264", "0x0", "Aspect=\"0/0\" BitRate=\"0\"")), 0, nullptr},
        {"no Preset attribute, numbers with trailing text",
         plain(VideoElement("VC_libx264", " 720x576 px",
                            "Aspect=\"4/3\" FrameRate=\"30000/1001fps\" BitRate=\"800000bps\"")),
         1,
         [](const FormatPreset& p) {
             EXPECT_EQ(p.settings.width, 720);
             EXPECT_EQ(p.settings.aspectNum, 4);
             EXPECT_EQ(p.settings.frameRateDen, 1001);
             EXPECT_EQ(p.settings.videoBitRate, 800000);
             EXPECT_TRUE(p.settings.videoPreset.empty());
         }},
        {"bit rate not a number",
         plain(VideoElement("VC_libx264", "0x0",
                            "Aspect=\"0/0\" FrameRate=\"0/0\" BitRate=\"fast\"")),
         0, nullptr},
        {"no name", PresetElement("Flags=\"0\"", VideoElement() + AudioElement()), 0, nullptr},
        {"flags not a number", PresetElement("Name=\"P\" Flags=\"x\"",
                                             VideoElement() + AudioElement()),
         0, nullptr},
        {"negative flags", PresetElement("Name=\"P\" Flags=\"-1\"",
                                         VideoElement() + AudioElement()),
         0, nullptr},
        {"name too long", PresetElement("Name=\"" + std::string(70, 'n') + "\" Flags=\"0\"",
                                        VideoElement() + AudioElement()),
         1, [](const FormatPreset& p) { EXPECT_EQ(p.settings.name, std::string(63, 'n')); }},
        {"unknown elements and attributes are ignored",
         PresetElement("Name=\"P\" Flags=\"7\" Colour=\"red\"",
                       "<Note/>" + VideoElement() + AudioElement() + "<Video Flags=\"x\"/>"),
         1, [](const FormatPreset& p) { EXPECT_EQ(p.settings.flags, 7u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("MediaFormats.xml");
        // The preset under test always comes first and a valid VC_mpeg4 preset follows it. A
        // rejected preset must not take the following one with it.
        WriteText(path, Document(c.mp4 + plain(VideoElement("VC_mpeg4"))));
        auto catalog = Inspect(path);
        EXPECT_EQ(catalog->loadStatus, CatalogLoadStatus::Loaded);
        // A dropped preset neither changes the load status nor marks the catalogue changed.
        EXPECT_EQ(catalog->changed, 0);
        MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
        // For example, a rejected case has presets 0 and expects only the trailing preset; an
        // accepted case expects 2.
        ASSERT_EQ(mp4->presets.size(), static_cast<size_t>(c.presets + 1));
        EXPECT_EQ(mp4->presets.back()->videoEntry->identifier, "VC_mpeg4")
            << "a bad preset leaves the others";
        // check looks at the preset under test, which comes first when it is kept.
        if (c.check)
            c.check(*mp4->presets.front());
    }
}

TEST(CatalogFile, FormatsAndCustomPresets) {
    TempDir dir;
    std::string path = dir.file("MediaFormats.xml");
    const std::string one =
        PresetElement("Name=\"One\" Flags=\"0\"", VideoElement() + AudioElement());
    // An audio-only format needs no Video element and ignores one it gets.
    const std::string mp3 =
        PresetElement("Name=\"Plain\" Flags=\"0\"", AudioElement("AC_libmp3lame")) +
        PresetElement("Name=\"WithVideo\" Flags=\"0\"",
                      VideoElement("VC_nothing") + AudioElement("AC_libmp3lame")) +
        PresetElement("Name=\"Custom\" Flags=\"0\"", "", "CustomFormat");
    // The MP4 default index is set to 5 while only one preset is given, so the index is out of
    // range.
    WriteText(path, Document(one, mp3, "1.3.3", 5));
    auto catalog = Inspect(path);
    MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    ASSERT_EQ(mp4->presets.size(), 1u);
    EXPECT_EQ(mp4->defaultPreset, 0) << "5 is out of range";
    // With no CustomFormat in the file, the format gets the built-in custom preset, which has a
    // video entry.
    EXPECT_EQ(mp4->customPreset->settings.name, "Custom") << "no CustomFormat: built-in one";
    EXPECT_TRUE(mp4->customPreset->videoEntry);
    MediaFormat* mp3Format = catalog->FindFormat("MC_mp3");
    ASSERT_EQ(mp3Format->presets.size(), 2u);
    // The audio-only format keeps WithVideo but gives it no video entry.
    EXPECT_FALSE(mp3Format->presets[1]->videoEntry);
    // A Custom preset that fails keeps what was read, without codec entries.
    EXPECT_EQ(mp3Format->customPreset->settings.name, "Custom");
    // The MP3 CustomFormat has an empty body, so its name is kept but no audio entry is set.
    EXPECT_FALSE(mp3Format->customPreset->audioEntry);
    // Formats the file does not name have no presets at all.
    EXPECT_TRUE(catalog->FindFormat("MC_avi")->presets.empty());
    EXPECT_TRUE(catalog->FindFormat("MC_iPhone")->presets.empty());
}

// A Custom preset whose entries do not fit what was read has none: a known video entry
// kept alone, or entries for streams the file's flags took away, would be written back
// in a form that reads differently and lose more at every start.
TEST(CatalogFile, CustomPresetsThatDoNotFitHaveNoEntriesAndWriteTheSameAgain) {
    // Copies the small document and raises MC_mp3's Flags from 2 to 3, which is the change the
    // second case's label describes as giving the audio format video.
    std::string mp3WithVideo = Document("");
    const std::string mp3Flags = "<MC_mp3 Name=\"MP3\" Flags=\"2\"";
    // find cannot fail here, because Document always writes this exact opening for MC_mp3.
    mp3WithVideo.replace(mp3WithVideo.find(mp3Flags), mp3Flags.size(), "<MC_mp3 Name=\"MP3\" Flags=\"3\"");
    const struct {
        const char* what;
        std::string text;
        const char* format;
    } cases[] = {
        {"unknown audio codec",
         Document(PresetElement("Name=\"Custom\" Flags=\"0\"", VideoElement() + AudioElement("AC_nothing"),
                                "CustomFormat")),
         "MC_mp4"},
        {"flags give an audio format video", mp3WithVideo, "MC_mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("MediaFormats.xml");
        WriteText(path, c.text);
        auto first = Inspect(path);
        const FormatPreset& custom = *first->FindFormat(c.format)->customPreset;
        EXPECT_FALSE(custom.videoEntry);
        EXPECT_FALSE(custom.audioEntry);
        const std::string once = dir.file("once.xml"), twice = dir.file("twice.xml");
        // Writing, re-reading and writing again must give the same bytes, so a Custom preset with
        // no entries does not drift from one start to the next.
        ASSERT_EQ(WriteCatalogFile(once, *first), 0);
        ASSERT_EQ(WriteCatalogFile(twice, *Inspect(once)), 0);
        EXPECT_EQ(ReadText(once), ReadText(twice));
    }
}

TEST(CatalogFile, GroupOrderInTheFileDoesNotMatter) {
    TempDir dir;
    auto catalog = MakeBuiltInCatalog();
    catalog->FindFormat("MC_mkv")->displayName = "Matroska";
    std::string path = dir.file("MediaFormats.xml");
    ASSERT_EQ(WriteCatalogFile(path, *catalog), 0);

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    auto* root = doc.FirstChildElement("MediaFormats");
    // InsertFirstChild moves an existing child, so after both moves the order is Device, Audio,
    // Video.
    root->InsertFirstChild(root->FirstChildElement("MCG_Audio"));
    root->InsertFirstChild(root->FirstChildElement("MCG_Device"));
    std::string reordered = dir.file("reordered.xml");
    ASSERT_EQ(doc.SaveFile(reordered.c_str()), tinyxml2::XML_SUCCESS);
    ASSERT_STREQ(root->FirstChildElement()->Name(), "MCG_Device");

    // Load keeps filePath, so the later SaveCatalog writes to the reordered file.
    auto read = Load(reordered);
    EXPECT_EQ(read->loadStatus, CatalogLoadStatus::Loaded);
    ExpectSameCatalog(*catalog, *read);
    // changed is forced to 1 because an unchanged catalogue is not written (SaveCatalog gives 1
    // then).
    read->changed = 1;
    EXPECT_EQ(SaveCatalog(*read), 0);
    // The catalogue keeps its own group order, so the save restores the layout of the first file.
    EXPECT_EQ(ReadText(reordered), ReadText(path)) << "written back in catalogue order";
}

// Flags are taken whole, stream bits included, but the mark that tells a group heading
// from a format stays where it belongs.
TEST(CatalogFile, FlagsAreTakenWholeButTheGroupMarkStays) {
    TempDir dir;
    std::string path = dir.file("MediaFormats.xml");
    // The document has no declaration, Generator or Revision, and still loads. Only the group and
    // format flags differ from a plain document.
    const std::string text = R"(<MediaFormats Version="1.3.3">
        <MCG_Video Name="Video" Flags="65536"><MC_mp4 Name="MP4" Flags="196609"/></MCG_Video>
        <MCG_Audio Name="Audio" Flags="x"/><MCG_Device Name="Device" Flags="131072"/>
        </MediaFormats>)";
    WriteText(path, text);
    auto catalog = Inspect(path);
    // The heading keeps kItemIsGroup although the file's value does not carry it.
    EXPECT_EQ(catalog->groups[0]->flags, kItemIsGroup | kItemHidden);
    EXPECT_EQ(catalog->groups[1]->flags, kItemIsGroup) << "unparsable flags leave them";
    // The format's value in the file carries the bits the headings use, yet the group mark is
    // dropped and the rest is kept.
    EXPECT_EQ(catalog->FindFormat("MC_mp4")->flags, kFormatHasVideo | kItemHidden);
}

TEST(CatalogFile, AByteOrderMarkIsAccepted) {
    TempDir dir;
    std::string path = dir.file("MediaFormats.xml");
    // The byte order mark goes in front of an otherwise valid document, and the reader must skip
    // it.
    WriteText(path, "\xEF\xBB\xBF" +
                        Document(PresetElement("Name=\"P\" Flags=\"0\"",
                                               VideoElement() + AudioElement())));
    auto catalog = Inspect(path);
    EXPECT_EQ(catalog->loadStatus, CatalogLoadStatus::Loaded);
    EXPECT_EQ(catalog->FindFormat("MC_mp4")->presets.size(), 1u);
}

// A file that exists but cannot be read is never replaced, whatever changes.
TEST(CatalogFile, UnreadableFileIsNeverReplaced) {
    TempDir dir;
    fs::path file = dir.path() / "MediaFormats.xml";
    // A directory in the file's place fails any attempt to read it as a file, whatever the
    // permissions.
    fs::create_directory(file);  // readable by nobody as a file, even by root
    WriteText(file / "inside", "keep");
    {
        FormatCatalog catalog;
        LoadCatalogFromDataFolder(catalog, dir.path());
        EXPECT_EQ(catalog.loadStatus, CatalogLoadStatus::Unreadable);
        EXPECT_EQ(EnumeratePresets(catalog).size(), 460u);
        // SaveCatalog refuses with -1, so the built-ins never overwrite an existing but unreadable
        // file.
        EXPECT_EQ(SaveCatalog(catalog), -1);
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(ReadText(file / "inside"), "keep");
    // The directory is still the folder's only entry, so no backup or temporary file was created.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"MediaFormats.xml"});
}

TEST(CatalogFile, EachRejectedFileGetsItsOwnBackup) {
    TempDir dir;
    fs::path file = dir.path() / "MediaFormats.xml";
    // Each pass loads a new damaged file and destroys the catalogue at the end of the loop body,
    // so the file is replaced before the next text is written over it.
    for (const char* text : {"first <", "second <"}) {
        WriteText(file, text);
        FormatCatalog catalog;
        LoadCatalogFromDataFolder(catalog, dir.path());
    }
    std::set<std::string> kept;
    for (const std::string& name : FilesIn(dir.path()))
        if (name.rfind("MediaFormats.xml.damaged-", 0) == 0)
            kept.insert(ReadText(dir.path() / name));
    // Both texts survive under distinct damaged- names, so the second backup did not overwrite the
    // first.
    EXPECT_EQ(kept, (std::set<std::string>{"first <", "second <"}));
    EXPECT_EQ(Inspect(file.string())->loadStatus, CatalogLoadStatus::Loaded);
}

// A write that fails half-way leaves the old file whole and no temporary file behind.
TEST(CatalogFile, FailedWritesLeaveTheOldFileWhole) {
    TempDir dir;
    fs::path file = dir.path() / "MediaFormats.xml";
    const std::string old = "<MediaFormats Version=\"1.3.3\"/> old and precious";
    auto catalog = MakeBuiltInCatalog();

    // A full disk, as the file-size limit makes it look.
    WriteText(file, old);
    {
        // While SIGXFSZ is ignored, going past RLIMIT_FSIZE makes the write fail with an error
        // instead of killing the test process.
        struct sigaction ignore {}, saved {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &saved);
        rlimit limit{}, previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        limit = previous;
        // The 4096-byte cap is smaller than the written catalogue, so the write fails part-way.
        limit.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string message;
        int result = WriteCatalogFile(file.string(), *catalog, &message);
        // The limit and the handler are restored before any expectation, so later tests run
        // without the cap even when these checks fail.
        setrlimit(RLIMIT_FSIZE, &previous);
        sigaction(SIGXFSZ, &saved, nullptr);
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(message.empty());
    }
    EXPECT_EQ(ReadText(file), old);
    // The old file is unchanged and no temporary file was left beside it.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"MediaFormats.xml"});

    // A folder that cannot be created: its parent is a file.
    WriteText(dir.path() / "plain", "x");
    EXPECT_EQ(WriteCatalogFile((dir.path() / "plain" / "MediaFormats.xml").string(), *catalog),
              -1);

    // A read-only folder (root may write anyway, so only where the mode holds).
    fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    WriteText(locked / "MediaFormats.xml", old);
    chmod(locked.c_str(), 0555);
    // access is checked because a process with root rights may write despite the mode bits; only
    // where the lock holds is failure expected.
    if (access(locked.c_str(), W_OK) != 0) {
        EXPECT_EQ(WriteCatalogFile((locked / "MediaFormats.xml").string(), *catalog), -1);
        EXPECT_EQ(FilesIn(locked), std::vector<std::string>{"MediaFormats.xml"});
    }
    // Write permission is restored so the folder can be read and removed afterwards.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(ReadText(locked / "MediaFormats.xml"), old);

    // And a write that works replaces the file, keeping its permissions and a link to it.
    chmod(file.c_str(), 0640);
    fs::create_symlink(file, dir.path() / "link.xml");
    EXPECT_EQ(WriteCatalogFile((dir.path() / "link.xml").string(), *catalog), 0);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.xml"));
    EXPECT_EQ(Inspect(file.string())->loadStatus, CatalogLoadStatus::Loaded);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A writer killed at any moment leaves either the old or the new document, whole.
TEST(CatalogFile, KilledWriterLeavesAWholeFile) {
    TempDir dir;
    std::string path = dir.file("MediaFormats.xml");
    // Two catalogues that differ in one display name give the two documents a killed writer may
    // leave behind. b.xml records the second document's bytes.
    auto first = MakeBuiltInCatalog();
    auto second = MakeBuiltInCatalog();
    second->FindFormat("MC_mp4")->displayName = "Changed";
    ASSERT_EQ(WriteCatalogFile(path, *first), 0);
    const std::string a = ReadText(path);
    ASSERT_EQ(WriteCatalogFile(dir.file("b.xml"), *second), 0);
    const std::string b = ReadText(dir.file("b.xml"));

    for (int round = 0; round < 6; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child writes forever, alternating the two catalogues, and never returns into the
        // test framework. It ends only through the SIGKILL.
        if (pid == 0) {
            for (int i = 0;; ++i)
                WriteCatalogFile(path, i % 2 ? *first : *second);
        }
        // The delay grows by 15 ms each round, from 20 ms to 95 ms, so the kill lands at different
        // points of a write.
        usleep(static_cast<useconds_t>(20000 + round * 15000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string now = ReadText(path);
        // Any torn, empty or temporary state would match neither document.
        EXPECT_TRUE(now == a || now == b) << "round " << round << ", " << now.size() << " bytes";
    }
}

// A file of an earlier version holds FLAC "Lossless" as 44.1 kHz stereo, the built-in
// values of then; untouched, it takes today's (the source's own), edited it stays.
TEST(CatalogFile, OldBuiltInLosslessValuesFollowTheNewBuiltIns) {
    // Builds an audio-only FLAC preset whose Audio element has the given channel and sample rate
    // attributes.
    auto flacPreset = [](const std::string& name, const std::string& audio, const char* element = "PresetFormat") {
        return PresetElement("Name=\"" + name + "\" Flags=\"0\"",
                             "<Audio Flags=\"0\" Codec=\"AC_flac\" " + audio + " BitRate=\"0\"/>", element);
    };
    const std::string old = "Channels=\"2\" SampleRate=\"44100\"";
    // The document has two Lossless presets, one with the old values and one edited. Mine and
    // Custom also carry the old values but are not named Lossless.
    const std::string doc =
        "<?xml version=\"1.0\"?>\n<MediaFormats Version=\"1.3.3\" Generator=\"Vantrel Corvina\" Revision=\"2\">\n"
        "<MCG_Video Name=\"Video\" Flags=\"131072\" DefaultCodec=\"0\"/>\n"
        "<MCG_Audio Name=\"Audio\" Flags=\"131072\" DefaultCodec=\"0\">"
        "<MC_flac Name=\"FLAC\" Flags=\"2\" DefaultFormat=\"0\">" +
        flacPreset("Lossless", old) + flacPreset("Lossless", "Channels=\"1\" SampleRate=\"48000\"") +
        flacPreset("Mine", old) + flacPreset("Custom", old, "CustomFormat") +
        "</MC_flac></MCG_Audio>\n"
        "<MCG_Device Name=\"Device\" Flags=\"131072\" DefaultCodec=\"0\"/>\n"
        "</MediaFormats>\n";
    TempDir dir;
    const std::string path = dir.file("MediaFormats.xml");
    WriteText(path, doc);
    auto catalog = Inspect(path);
    EXPECT_EQ(catalog->loadStatus, CatalogLoadStatus::Loaded);
    const MediaFormat* flac = catalog->FindFormat("MC_flac");
    // The CustomFormat is not counted among the presets, so three remain.
    ASSERT_EQ(flac->presets.size(), 3u);
    const struct {
        const FormatPreset* preset;
        int32_t channels, sampleRate;
    } expected[] = {
        {flac->presets[0].get(), 0, 0},       // the old built-in values: now the source's
        {flac->presets[1].get(), 1, 48000},   // edited: as stored
        {flac->presets[2].get(), 2, 44100},   // the user's own preset
        {flac->customPreset.get(), 2, 44100}, // the user's own settings
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.preset->settings.name.str());
        EXPECT_EQ(e.preset->settings.channels, e.channels);
        EXPECT_EQ(e.preset->settings.sampleRate, e.sampleRate);
    }
    // Nothing is written for it: the next start reads the same file the same way.
    EXPECT_EQ(catalog->changed, 0);
}
