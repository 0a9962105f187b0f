// The "Conversion Properties" sheet as a person uses it: the two pages, a drag
// of a range handle, keys, the volume, OK and Cancel.
#include "common/widgets/control_id.h"
#include "converter/properties/conversion_sheet.h"
#include "converter/properties/general_page.h"
#include "converter/properties/options_page.h"
#include "converter/properties/properties_ids.h"
#include "converter/properties/range_slider.h"

#include "../mainwindow/window_test_util.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"
#include "test_support.h"

#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using converter::ConvertItem;
using namespace properties;

namespace {

// A probed source with one 320x240 video stream and, if asked, a stereo 44.1 kHz audio stream.
// streamCount and ClassifyStreams are refreshed after the list is built.
ConvertItem ProbedItem(int64_t durationMs, bool audio = true) {
    ConvertItem item;
    item.sourcePath = "/videos/holiday clip.mp4";
    item.flags |= converter::kItemSourceProbed;
    item.sourceInfo.duration = durationMs * 1000;
    item.sourceInfo.size = 123456;
    tools::MediaStream video;
    video.type = tools::kStreamTypeVideo;
    video.width = 320;
    video.height = 240;
    video.bitRate = 500000;
    item.sourceInfo.streams.push_back(video);
    if (audio) {
        tools::MediaStream sound;
        sound.type = tools::kStreamTypeAudio;
        sound.channels = 2;
        sound.sampleRate = 44100;
        item.sourceInfo.streams.push_back(sound);
    }
    item.sourceInfo.streamCount = static_cast<int32_t>(item.sourceInfo.streams.size());
    tools::ClassifyStreams(item.sourceInfo);
    return item;
}

template <typename T>
T* Find(QWidget* root, int id) {
    return qobject_cast<T*>(widgets::FindControl(root, id));
}

// Dereferences without a check, so id must name a QLabel.
QString Text(QWidget* sheet, int id) { return Find<QLabel>(sheet, id)->text(); }

// The sheet shown with its "Options" page in front.
struct OpenSheet {
    // The sheet is shown and switched to its second page ("Options") before the page and slider
    // are fetched. AnOptionsPageNeverShownChangesNothing shows that a sheet whose Options page was
    // never brought forward writes nothing back on accept.
    explicit OpenSheet(ConvertItem& item, TargetTracks target = {}) : sheet(item, nullptr, target) {
        sheet.show();
        sheet.Pages()->setCurrentIndex(1);
        page = sheet.OptionsPage();
        slider = Find<RangeSlider>(page, kIdRangeSlider);
    }
    // sheet is declared first, so it is built before page and slider are set in the constructor
    // body.
    CConversionSheet sheet;
    CConversionPage2* page = nullptr;
    RangeSlider* slider = nullptr;
};

}  // namespace

TEST(ConversionSheet, GeneralPageListsWhatIsKnown) {
    ConvertItem item = ProbedItem(90000);
    // Audio now comes first; ClassifyStreams runs again because the order changed.
    std::swap(item.sourceInfo.streams[0], item.sourceInfo.streams[1]);  // audio first
    tools::ClassifyStreams(item.sourceInfo);
    CConversionSheet sheet(item);
    EXPECT_EQ(sheet.windowTitle(), "Conversion Properties");
    EXPECT_EQ(sheet.Pages()->tabText(0), "General");
    EXPECT_EQ(sheet.Pages()->tabText(1), "Options");
    sheet.show();
    EXPECT_EQ(Find<QLineEdit>(&sheet, kIdSourcePath)->text(), "/videos/holiday clip.mp4");
    EXPECT_TRUE(Find<QLineEdit>(&sheet, kIdSourcePath)->isReadOnly());
    EXPECT_EQ(Find<QLineEdit>(&sheet, kIdOutputPath)->text(), "");
    auto* input = Find<QTreeWidget>(&sheet, kIdSourceInfo);
    // 14 rows: a five-row block for the file (rows 0-4), four for the audio stream (5-8) and five
    // for the video stream (9-13).
    ASSERT_EQ(input->topLevelItemCount(), 14);
    EXPECT_TRUE(input->isHeaderHidden());
    // At least 80 pixels, and every label whole, in both lists alike.
    EXPECT_GE(input->columnWidth(0), 80);
    // The label column must fit each longest label plus 4 pixels.
    for (const char* label : {"Width x Height", "Sample Rate", "Frame Rate"})
        EXPECT_GE(input->columnWidth(0), input->fontMetrics().horizontalAdvance(QString::fromUtf8(label)) + 4) << label;
    EXPECT_EQ(Find<QTreeWidget>(&sheet, kIdOutputInfo)->columnWidth(0), input->columnWidth(0));
    // The file's and each stream's heading stand out; the audio stream has no bit
    // rate (four rows), the video stream one (five).
    std::vector<int> headings;
    for (int row = 0; row < input->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* r = input->topLevelItem(row);
        if (r->font(1).bold()) headings.push_back(row);
        // In every row the label is bold exactly when the background is the light grey
        // (240,240,240).
        EXPECT_EQ(r->font(0).bold(), r->background(0).color() == QColor(240, 240, 240)) << row;
    }
    // Headings are found by a bold value column: the file at row 0, then each stream's first row.
    EXPECT_EQ(headings, (std::vector<int>{0, 5, 9}));
    EXPECT_EQ(input->topLevelItem(0)->text(0), "File Name");
    EXPECT_EQ(input->topLevelItem(5)->text(0), "Stream #1");
    EXPECT_EQ(input->topLevelItem(9)->text(0), "Stream #2");
    // Never converted: nothing about an output.
    EXPECT_EQ(Find<QTreeWidget>(&sheet, kIdOutputInfo)->topLevelItemCount(), 0);
}

TEST(ConversionSheet, OptionsPageShowsAnUncutItem) {
    ConvertItem item = ProbedItem(90000);
    OpenSheet s(item);
    EXPECT_EQ(Text(s.page, kIdStartLabel), "0:00:00.000");
    EXPECT_EQ(Text(s.page, kIdEndLabel), "0:01:29.999");
    EXPECT_EQ(Text(s.page, kIdLengthLabel), "0:01:30.000");
    EXPECT_EQ(Text(s.page, kIdDurationLabel), "0:01:30.000");
    // The range's two ends read alike.
    bool startShown = false;
    for (const QLabel* label : s.page->findChildren<QLabel*>()) {
        EXPECT_NE(label->text(), "00:00:00");
        // A label with control id 0 must show the start as "0:00:00.000", in the same form as the
        // end label, and no label may use the shorter "00:00:00".
        startShown = startShown || (label->text() == "0:00:00.000" && widgets::ControlIdOf(label) == 0);
    }
    EXPECT_TRUE(startShown);
    EXPECT_FALSE(Find<QCheckBox>(s.page, kIdStartBox)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(s.page, kIdEndBox)->isChecked());
    // With the start box unchecked, the start handle cannot be used.
    EXPECT_FALSE(s.slider->HandleUsable(RangeSlider::Handle::Start));
    EXPECT_EQ(s.slider->Maximum(), 89999);
    EXPECT_EQ(Find<QCheckBox>(s.page, kIdVolumeBox)->text(), "Change audio volume: 100 %");
    EXPECT_FALSE(Find<QSlider>(s.page, kIdVolumeSlider)->isEnabled());
    // The maximum is 512, which is 200 % at 256 per 100 %.
    EXPECT_EQ(Find<QSlider>(s.page, kIdVolumeSlider)->maximum(), 512);
}

TEST(ConversionSheet, DraggingTheStartHandleAndOk) {
    ConvertItem item = ProbedItem(90000);
    OpenSheet s(item);
    // An unusable handle does not move.
    const QRect channel = s.slider->ChannelRect();
    const QPoint handle = s.slider->HandleRect(RangeSlider::Handle::Start).center();
    const int y = handle.y();
    // A pixel gives max / width × (x - left + 1), so the first x at or past 10 s is left - 1 +
    // ceil(10000 × width / 89999). Adding 89998 before dividing rounds up. With a width of 300:
    // (3000000 + 89998) / 89999 = 34, so x = left + 33, which gives 299.99 × 34 = 10199.
    const int x10s = channel.left() - 1 + (10000 * channel.width() + 89998) / 89999;  // first pixel at >= 10 s
    windowtest::MouseDrag(s.slider, handle, QPoint(x10s, y));
    // The start box is unchecked, so the drag leaves the start at 0.
    EXPECT_EQ(s.slider->SelectionStart(), 0);

    QTest::mouseClick(Find<QCheckBox>(s.page, kIdStartBox), Qt::LeftButton);
    ASSERT_TRUE(s.slider->HandleUsable(RangeSlider::Handle::Start));
    windowtest::MouseDrag(s.slider, handle, QPoint(x10s, y));
    const int start = s.slider->SelectionStart();
    EXPECT_EQ(start, SliderValueAt(x10s, channel.left(), channel.width(), 89999));
    // One pixel covers about 89999 / width values, so the start may pass 10 s by up to one pixel's
    // worth.
    EXPECT_NEAR(start, 10000, 89999 / channel.width() + 1);
    EXPECT_EQ(Text(s.page, kIdStartLabel).toStdString(), RangeTimeText(start));
    // The end is still 89999, and the length counts both ends.
    EXPECT_EQ(Text(s.page, kIdLengthLabel).toStdString(), RangeTimeText(89999 - start + 1));
    s.sheet.accept();
    EXPECT_EQ(item.cutStart, start);
    // The end was never touched, so it stays uncut.
    EXPECT_EQ(item.cutEnd, -1);
}

TEST(ConversionSheet, KeysMoveTheHandlesAndThePageFollows) {
    ConvertItem item = ProbedItem(90000);
    OpenSheet s(item);
    QTest::mouseClick(Find<QCheckBox>(s.page, kIdEndBox), Qt::LeftButton);
    s.slider->setFocus();
    // After R, Home brings the end handle to 0, so the keys below act on the end handle.
    QTest::keyClick(s.slider, Qt::Key_R);
    QTest::keyClick(s.slider, Qt::Key_Home);
    EXPECT_EQ(s.slider->SelectionEnd(), 0);
    QTest::keyClick(s.slider, Qt::Key_PageDown);  // a tenth of the source
    QTest::keyClick(s.slider, Qt::Key_Right);     // a hundredth
    // PageDown adds a tenth of the 90000 ms source (9000) and Right a hundredth (900): 0 + 9000 +
    // 900 = 9900.
    EXPECT_EQ(s.slider->SelectionEnd(), 9900);
    EXPECT_EQ(Text(s.page, kIdEndLabel), "0:00:09.900");
    // 9900 - 0 + 1 = 9901 ms.
    EXPECT_EQ(Text(s.page, kIdLengthLabel), "0:00:09.901");
    // The start handle is not usable: L leaves the end handle active.
    QTest::keyClick(s.slider, Qt::Key_L);
    QTest::keyClick(s.slider, Qt::Key_End);
    EXPECT_EQ(s.slider->SelectionStart(), 0);
    EXPECT_EQ(s.slider->SelectionEnd(), 89999);
    // End moved the end to 89999; Left takes 900 off, giving 89099. That is no longer the source's
    // end, so it is stored rather than turned into -1.
    QTest::keyClick(s.slider, Qt::Key_Left);
    s.sheet.accept();
    EXPECT_EQ(item.cutStart, 0);
    EXPECT_EQ(item.cutEnd, 89999 - 900);
}

TEST(ConversionSheet, UncheckingResetsTheRangeAndCancelKeepsTheItem) {
    ConvertItem item = ProbedItem(90000);
    item.cutStart = 20000;
    item.cutEnd = 30000;
    OpenSheet s(item);
    EXPECT_TRUE(Find<QCheckBox>(s.page, kIdStartBox)->isChecked());
    // 30000 - 20000 + 1 = 10001 ms.
    EXPECT_EQ(Text(s.page, kIdLengthLabel), "0:00:10.001");
    // The start box starts checked, so this click unchecks it: the start returns to 0 and its
    // handle can no longer be used.
    QTest::mouseClick(Find<QCheckBox>(s.page, kIdStartBox), Qt::LeftButton);
    EXPECT_EQ(Text(s.page, kIdStartLabel), "0:00:00.000");
    EXPECT_EQ(s.slider->SelectionStart(), 0);
    EXPECT_FALSE(s.slider->HandleUsable(RangeSlider::Handle::Start));
    // reject writes nothing, so the earlier cut remains.
    s.sheet.reject();
    EXPECT_EQ(item.cutStart, 20000);
    EXPECT_EQ(item.cutEnd, 30000);

    OpenSheet again(item);
    QTest::mouseClick(Find<QCheckBox>(again.page, kIdStartBox), Qt::LeftButton);
    // The click unchecks the start box again; accept stores a start of 0 and keeps the end.
    again.sheet.accept();
    EXPECT_EQ(item.cutStart, 0);
    EXPECT_EQ(item.cutEnd, 30000);
}

TEST(ConversionSheet, Volume) {
    ConvertItem item = ProbedItem(90000);
    OpenSheet s(item);
    auto* box = Find<QCheckBox>(s.page, kIdVolumeBox);
    auto* slider = Find<QSlider>(s.page, kIdVolumeSlider);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(slider->isEnabled());
    slider->setValue(128);
    // 128 out of 256 shows 50 %.
    EXPECT_EQ(box->text(), "Change audio volume: 50 %");
    s.sheet.accept();
    EXPECT_EQ(item.volume, 128);

    ConvertItem silent = ProbedItem(90000, false);
    OpenSheet none(silent);
    // Without audio the group, box and slider are all disabled, and accept leaves the volume at
    // 256.
    EXPECT_FALSE(Find<QGroupBox>(none.page, kIdVolumeGroup)->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(none.page, kIdVolumeBox)->isEnabled());
    EXPECT_FALSE(Find<QSlider>(none.page, kIdVolumeSlider)->isEnabled());
    none.sheet.accept();
    EXPECT_EQ(silent.volume, 256);
}

// The Options page is never brought forward, so accept keeps both the cut and the volume.
TEST(ConversionSheet, AnOptionsPageNeverShownChangesNothing) {
    ConvertItem item = ProbedItem(90000);
    item.cutStart = 5000;
    item.volume = 300;
    CConversionSheet sheet(item);
    sheet.show();
    sheet.accept();
    EXPECT_EQ(item.cutStart, 5000);
    EXPECT_EQ(item.volume, 300);
}

namespace {

// A film with two audio tracks (the second the default), a forced subtitle track,
// and a subtitle file beside it.
struct Film {
    // The streams become video, an English commentary, a German default track and a forced English
    // subtitle. The source and the .de.srt beside it are written to disk, and the .de.srt then
    // shows up as a subtitle choice.
    Film() {
        item = ProbedItem(90000);
        item.sourcePath = dir.file("Ferien – Urlaub.mkv");
        std::ofstream(item.sourcePath) << "x";
        std::ofstream(dir.file("Ferien – Urlaub.de.srt")) << "1\n";
        auto& streams = item.sourceInfo.streams;
        streams[1].language = "eng";
        streams[1].title = "Director's commentary";
        tools::MediaStream german = streams[1];
        german.language = "ger";
        german.title = "";
        german.flags = tools::kStreamFlagDefault;
        tools::MediaStream subtitles;
        subtitles.type = tools::kStreamTypeSubtitle;
        subtitles.language = "en";
        subtitles.flags = tools::kStreamFlagForced;
        streams.push_back(german);
        streams.push_back(subtitles);
        item.sourceInfo.streamCount = static_cast<int32_t>(streams.size());
        tools::ClassifyStreams(item.sourceInfo);
    }
    testsupport::TempDir dir;
    ConvertItem item;
};

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

}  // namespace

TEST(ConversionSheet, TracksOfATwoTrackSourceForAOneTrackTarget) {
    Film film;
    OpenSheet s(film.item, TargetTracks{true, true});
    auto* audio = Find<QComboBox>(s.page, kIdAudioTrack);
    auto* burn = Find<QComboBox>(s.page, kIdBurnSubtitles);
    ASSERT_TRUE(audio && burn);
    // Tracks are numbered from 1 in stream order; German shows no title because its title is
    // empty.
    EXPECT_EQ(Items(audio), (QStringList{"1: English - Director's commentary", "2: German"}));
    EXPECT_EQ(audio->currentIndex(), 1) << "the source's default";
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_EQ(Items(burn), (QStringList{"Off", "1: English (forced)", "2: Ferien – Urlaub.de.srt"}));
    EXPECT_EQ(burn->currentIndex(), 0);
    EXPECT_TRUE(burn->isEnabled());
    audio->setCurrentIndex(0);
    burn->setCurrentIndex(2);
    s.sheet.accept();
    // Audio index 0 is stored as 0. Subtitle index 2, the file beside the source, is stored as 1,
    // one less than its index, since "Off" takes index 0.
    EXPECT_EQ(film.item.audioTrack, 0);
    EXPECT_EQ(film.item.burnSubtitle, 1);

    // Shown again: the choices; the default track chosen again is stored as none.
    OpenSheet again(film.item, TargetTracks{true, true});
    audio = Find<QComboBox>(again.page, kIdAudioTrack);
    burn = Find<QComboBox>(again.page, kIdBurnSubtitles);
    EXPECT_EQ(audio->currentIndex(), 0);
    EXPECT_EQ(burn->currentIndex(), 2);
    audio->setCurrentIndex(1);
    burn->setCurrentIndex(0);
    again.sheet.accept();
    // Choosing the source's default audio track stores -1, as does choosing "Off".
    EXPECT_EQ(film.item.audioTrack, -1);
    EXPECT_EQ(film.item.burnSubtitle, -1);

    // Cancel keeps the item.
    OpenSheet cancelled(film.item, TargetTracks{true, true});
    Find<QComboBox>(cancelled.page, kIdAudioTrack)->setCurrentIndex(0);
    cancelled.sheet.reject();
    // reject keeps the -1 stored before, despite the changed choice.
    EXPECT_EQ(film.item.audioTrack, -1);
}

TEST(ConversionSheet, WhatTheTargetOffersDecidesWhatCanBeChosen) {
    auto cat = catalog::MakeBuiltInCatalog();
    const struct {
        const char* format;
        uint32_t leaveOut;
        bool audio, burn;
    } cases[] = {
        {"MC_mp3", 0, true, false},
        {"MC_mkv", 0, false, true},
        {"MC_mkv", converter::kJobFirstTracksOnly, true, true},
        {"MC_dv", 0, true, true},
        {"MC_gif", 0, false, true},  // no sound at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // The target's allowed choices come from the format's default preset, or none, together
        // with the leave-out flags. For MC_mkv the audio choice is enabled only with
        // kJobFirstTracksOnly.
        const TargetTracks target = TargetTracksOf(cat->FindFormat(c.format)->DefaultPresetOrNone().get(), c.leaveOut);
        Film film;
        film.item.audioTrack = 0;
        film.item.burnSubtitle = 0;
        OpenSheet s(film.item, target);
        EXPECT_EQ(Find<QComboBox>(s.page, kIdAudioTrack)->isEnabled(), c.audio);
        EXPECT_EQ(Find<QComboBox>(s.page, kIdBurnSubtitles)->isEnabled(), c.burn);
        // What could not be chosen stays as it was.
        Find<QComboBox>(s.page, kIdAudioTrack)->setCurrentIndex(1);
        Find<QComboBox>(s.page, kIdBurnSubtitles)->setCurrentIndex(0);
        s.sheet.accept();
        // A disabled box's change is ignored, so the item keeps 0. An enabled audio box set to
        // index 1, the default track, stores -1, and subtitles set to "Off" store -1.
        EXPECT_EQ(film.item.audioTrack, c.audio ? -1 : 0);
        EXPECT_EQ(film.item.burnSubtitle, c.burn ? -1 : 0);
    }
    // No format chosen: everything may be chosen.
    const TargetTracks open = TargetTracksOf(nullptr, 0);
    // With no format, both the single audio track and the subtitle choice may be chosen.
    EXPECT_TRUE(open.oneAudioTrack && open.picture);

    // A source without subtitles or audio offers nothing.
    ConvertItem silent = ProbedItem(90000, false);
    OpenSheet none(silent);
    EXPECT_FALSE(Find<QComboBox>(none.page, kIdAudioTrack)->isEnabled());
    // With no subtitle stream and no file beside it, only "Off" is offered and the box is
    // disabled.
    EXPECT_EQ(Items(Find<QComboBox>(none.page, kIdBurnSubtitles)), QStringList{"Off"});
    EXPECT_FALSE(Find<QComboBox>(none.page, kIdBurnSubtitles)->isEnabled());
}

TEST(TrackLabels, LanguagesAndTitles) {
    EXPECT_EQ(LanguageName("eng"), "English");
    EXPECT_EQ(LanguageName("ger"), "German");
    // "deu" and "ger" both give German, "FR" shows that case is ignored, "und" gives nothing, and
    // an unknown code is returned as it stands.
    EXPECT_EQ(LanguageName("deu"), "German");
    EXPECT_EQ(LanguageName("FR"), "French");
    EXPECT_EQ(LanguageName("und"), "");
    EXPECT_EQ(LanguageName("xx-klingon"), "xx-klingon");
    tools::MediaStream s;
    s.channels = 6;
    // Six channels read "5.1", no channels and no title read "Track", and a title is used as it
    // stands.
    EXPECT_EQ(TrackLabel(3, s), "3: 5.1");
    s.channels = 0;
    EXPECT_EQ(TrackLabel(1, s), "1: Track");
    s.title = "Kommentar – 東京";
    EXPECT_EQ(TrackLabel(2, s), "2: Kommentar – 東京");
}
