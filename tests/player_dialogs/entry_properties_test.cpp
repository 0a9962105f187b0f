// Dialog 530 on real clips read by the prober: the caption, the path, the
// information rows and the group headings that stand out.
#include "common/tools/info_rows.h"
#include "common/tools/probe.h"
#include "common/widgets/control_id.h"
#include "player/views/entry_properties_dialog.h"

#include "modal_driver.h"
#include "test_support.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace player;

namespace {

// One row of the information list as the tests see it: the two column texts, and whether it is
// drawn as a group heading.
struct Row {
    std::string label;
    std::string value;
    bool heading;
};

// Reads the top-level items in order. A heading is bold in both columns and also has the light
// grey (240, 240, 240) background; the check per row fails with the row index if one of the two
// marks is present without the other. The bold mark alone is what `heading` records.
std::vector<Row> RowsOf(const QTreeWidget& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        const bool bold = item->font(0).bold() && item->font(1).bold();
        const bool face = item->background(0).color() == QColor(240, 240, 240);
        EXPECT_EQ(bold, face) << i;
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), bold});
    }
    return rows;
}

// Keeps the labels of heading rows in list order, so a test can compare the whole group structure
// in one comparison.
std::vector<std::string> Headings(const std::vector<Row>& rows) {
    std::vector<std::string> headings;
    for (const Row& row : rows)
        if (row.heading)
            headings.push_back(row.label);
    return headings;
}

class EntryPropertiesTest : public ::testing::Test {
protected:
    // Each test here needs the prober at this tool path, both for ProbeMediaFile and for the
    // dialog's own reading.
    void SetUp() override { tools::SetProberPath(testsupport::ToolPath("Sarvit")); }
};

}  // namespace

TEST_F(EntryPropertiesTest, ShowsTheProbedRowsWithEachGroupsHeadingInBold) {
    playlist::PlaylistItem item;
    item.file = testsupport::ClipH264Aac(2.0);
    tools::MediaInfo info;
    // The probed info is handed to the dialog, which shows its rows at once. With nullptr the
    // dialog reads the file itself, which the last two tests wait for.
    ASSERT_EQ(tools::ProbeMediaFile(item.file, info), 0);
    CEntryPropertiesDialog dialog(item, &info);
    EXPECT_EQ(widgets::ControlIdOf(&dialog), kEntryPropertiesDialogId);
    // The caption is only the last path component, while the path field holds the full path.
    EXPECT_EQ(dialog.windowTitle().toStdString(), std::filesystem::path(item.file).filename().string());
    auto* path = qobject_cast<QLineEdit*>(widgets::FindControl(&dialog, kIdEntryPath));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text().toStdString(), item.file);
    EXPECT_TRUE(path->isReadOnly());

    QTreeWidget* list = dialog.InfoList();
    EXPECT_EQ(widgets::ControlIdOf(list), kIdEntryInfo);
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_TRUE(list->header()->stretchLastSection());
    const std::vector<Row> rows = RowsOf(*list);
    // The expected rows come from AddInfoRows with the same info and file. Comparing "label=value"
    // strings makes a mismatch print both halves of the row.
    std::vector<tools::InfoRow> expected;
    tools::AddInfoRows(expected, info, item.file);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].label + "=" + rows[i].value, expected[i].label + "=" + expected[i].value);
    // The file group takes rows 0 to 4, so row 5 is the first stream's heading, whose value is the
    // stream type, and row 6 names its codec.
    EXPECT_EQ(rows[0].value, std::filesystem::path(item.file).filename().string());
    EXPECT_EQ(rows[5].value, "Video");
    EXPECT_NE(rows[6].value.find("H.264"), std::string::npos);
    EXPECT_EQ(Headings(rows), (std::vector<std::string>{"File Name", "Stream #1", "Stream #2"}));
}

// A stream without a bit rate has a row fewer: the next stream's heading is
// found by its label, not by counting in fives.
TEST_F(EntryPropertiesTest, HeadingsFollowTheStreamsWhateverTheirLength) {
    // Built by hand, without the prober, so the number of rows in each stream is fixed by the
    // fields set here.
    tools::MediaInfo info;
    info.format = "matroska";
    info.streams.resize(3);
    info.streams[0].type = tools::kStreamTypeVideo;  // no bit rate: four rows
    info.streams[0].format = "vp8";
    info.streams[1].type = tools::kStreamTypeAudio;
    info.streams[1].format = "vorbis";
    info.streams[1].bitRate = 96000;
    info.streams[2].type = tools::kStreamTypeAudio;
    info.streams[2].format = "opus";
    info.streamCount = 3;
    playlist::PlaylistItem item;
    item.file = "/media/film.mkv";
    CEntryPropertiesDialog dialog(item, &info);
    const std::vector<Row> rows = RowsOf(*dialog.InfoList());
    EXPECT_EQ(Headings(rows), (std::vector<std::string>{"File Name", "Stream #1", "Stream #2", "Stream #3"}));
    ASSERT_GT(rows.size(), 9u);
    // Worked through: the file group fills rows 0 to 4 and the Stream #1 heading is row 5. Its
    // four rows end at row 8, so Stream #2 heads row 9; counting in fives would wrongly look at
    // row 10.
    EXPECT_EQ(rows[9].label, "Stream #2");
}

TEST_F(EntryPropertiesTest, RunningItReadsTheEntryFirst) {
    testsupport::TempDir dir;
    struct Case {
        std::string file;
        std::string caption;
        bool rows;
    };
    const std::string clip = testsupport::ClipAudioWav(1.0);
    // A readable clip gives rows. A missing file or an http address still opens the dialog with a
    // caption but no rows, and the caption for the address is the whole string.
    const Case cases[] = {
        {clip, std::filesystem::path(clip).filename().string(), true},
        {dir.file("gone.mp4"), "gone.mp4", false},  // the dialog still opens, with no rows
        {"http://127.0.0.1:9/", "http://127.0.0.1:9/", false},
    };
    for (const Case& c : cases) {
        playlist::PlaylistItem item;
        item.file = c.file;
        QString caption;
        // If the modal handler never runs, the caption stays empty and the caption check fails.
        int count = -1;
        // Registered before the call below, because RunEntryPropertiesDialog blocks in the
        // dialog's own loop until it is closed.
        dialogtest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CEntryPropertiesDialog*>(modal);
            // Waits up to 30 s for the reading to finish, so the row count is the final one.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Reading(); }, 30000));
            caption = modal->windowTitle();
            count = qobject_cast<QTreeWidget*>(widgets::FindControl(modal, kIdEntryInfo))->topLevelItemCount();
            // Rejecting ends the modal loop, which lets RunEntryPropertiesDialog return.
            qobject_cast<QDialog*>(modal)->reject();
        });
        RunEntryPropertiesDialog(nullptr, item);
        EXPECT_EQ(caption.toStdString(), c.caption);
        EXPECT_EQ(count > 0, c.rows) << c.file;
    }
}

// The reading runs beside the window: closing it meanwhile stops the reading,
// and a reading that ends fills the list.
TEST_F(EntryPropertiesTest, ReadingGoesOnBesideTheWindow) {
    playlist::PlaylistItem item;
    item.file = testsupport::ClipH264Aac(2.0);
    // Each dialog is destroyed at the end of its pass while Reading() is still true, which
    // exercises ending a read that is still under way.
    for (int i = 0; i < 3; ++i) {
        CEntryPropertiesDialog closedAtOnce(item, nullptr);
        EXPECT_TRUE(closedAtOnce.Reading());
    }
    CEntryPropertiesDialog dialog(item, nullptr);
    // The spy is attached before the wait so the signal cannot be missed. Until it fires, the list
    // is empty.
    QSignalSpy read(&dialog, &CEntryPropertiesDialog::infoRead);
    EXPECT_EQ(dialog.InfoList()->topLevelItemCount(), 0);
    ASSERT_TRUE(read.wait(30000));
    // The first argument of the first emission reports whether the reading succeeded.
    EXPECT_TRUE(read.front().front().toBool());
    EXPECT_FALSE(dialog.Reading());
    EXPECT_GT(dialog.InfoList()->topLevelItemCount(), 10);
}
