// The "Conversion Properties" sheet as a person uses it: the two pages, a drag
// of a range handle, keys, the volume, OK and Cancel.
#include "common/widgets/control_id.h"
#include "converter/properties/conversion_sheet.h"
#include "converter/properties/general_page.h"
#include "converter/properties/options_page.h"
#include "converter/properties/properties_ids.h"
#include "converter/properties/range_slider.h"

#include "../mainwindow/window_test_util.h"

#include <QCheckBox>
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

QString Text(QWidget* sheet, int id) { return Find<QLabel>(sheet, id)->text(); }

// The sheet shown with its "Options" page in front.
struct OpenSheet {
    explicit OpenSheet(ConvertItem& item) : sheet(item) {
        sheet.show();
        sheet.Pages()->setCurrentIndex(1);
        page = sheet.OptionsPage();
        slider = Find<RangeSlider>(page, kIdRangeSlider);
    }
    CConversionSheet sheet;
    CConversionPage2* page = nullptr;
    RangeSlider* slider = nullptr;
};

}  // namespace

TEST(ConversionSheet, GeneralPageListsWhatIsKnown) {
    ConvertItem item = ProbedItem(90000);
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
    ASSERT_EQ(input->topLevelItemCount(), 14);
    EXPECT_TRUE(input->isHeaderHidden());
    // At least 80 pixels, and every label whole, in both lists alike.
    EXPECT_GE(input->columnWidth(0), 80);
    for (const char* label : {"Width x Height", "Sample Rate", "Frame Rate"})
        EXPECT_GE(input->columnWidth(0), input->fontMetrics().horizontalAdvance(QString::fromUtf8(label)) + 4) << label;
    EXPECT_EQ(Find<QTreeWidget>(&sheet, kIdOutputInfo)->columnWidth(0), input->columnWidth(0));
    // The file's and each stream's heading stand out; the audio stream has no bit
    // rate (four rows), the video stream one (five).
    std::vector<int> headings;
    for (int row = 0; row < input->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* r = input->topLevelItem(row);
        if (r->font(1).bold()) headings.push_back(row);
        EXPECT_EQ(r->font(0).bold(), r->background(0).color() == QColor(240, 240, 240)) << row;
    }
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
        startShown = startShown || (label->text() == "0:00:00.000" && widgets::ControlIdOf(label) == 0);
    }
    EXPECT_TRUE(startShown);
    EXPECT_FALSE(Find<QCheckBox>(s.page, kIdStartBox)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(s.page, kIdEndBox)->isChecked());
    EXPECT_FALSE(s.slider->HandleUsable(RangeSlider::Handle::Start));
    EXPECT_EQ(s.slider->Maximum(), 89999);
    EXPECT_EQ(Find<QCheckBox>(s.page, kIdVolumeBox)->text(), "Change audio volume: 100 %");
    EXPECT_FALSE(Find<QSlider>(s.page, kIdVolumeSlider)->isEnabled());
    EXPECT_EQ(Find<QSlider>(s.page, kIdVolumeSlider)->maximum(), 512);
}

TEST(ConversionSheet, DraggingTheStartHandleAndOk) {
    ConvertItem item = ProbedItem(90000);
    OpenSheet s(item);
    // An unusable handle does not move.
    const QRect channel = s.slider->ChannelRect();
    const QPoint handle = s.slider->HandleRect(RangeSlider::Handle::Start).center();
    const int y = handle.y();
    const int x10s = channel.left() - 1 + (10000 * channel.width() + 89998) / 89999;  // first pixel at >= 10 s
    windowtest::MouseDrag(s.slider, handle, QPoint(x10s, y));
    EXPECT_EQ(s.slider->SelectionStart(), 0);

    QTest::mouseClick(Find<QCheckBox>(s.page, kIdStartBox), Qt::LeftButton);
    ASSERT_TRUE(s.slider->HandleUsable(RangeSlider::Handle::Start));
    windowtest::MouseDrag(s.slider, handle, QPoint(x10s, y));
    const int start = s.slider->SelectionStart();
    EXPECT_EQ(start, SliderValueAt(x10s, channel.left(), channel.width(), 89999));
    EXPECT_NEAR(start, 10000, 89999 / channel.width() + 1);
    EXPECT_EQ(Text(s.page, kIdStartLabel).toStdString(), RangeTimeText(start));
    EXPECT_EQ(Text(s.page, kIdLengthLabel).toStdString(), RangeTimeText(89999 - start + 1));
    s.sheet.accept();
    EXPECT_EQ(item.cutStart, start);
    EXPECT_EQ(item.cutEnd, -1);
}

TEST(ConversionSheet, KeysMoveTheHandlesAndThePageFollows) {
    ConvertItem item = ProbedItem(90000);
    OpenSheet s(item);
    QTest::mouseClick(Find<QCheckBox>(s.page, kIdEndBox), Qt::LeftButton);
    s.slider->setFocus();
    QTest::keyClick(s.slider, Qt::Key_R);
    QTest::keyClick(s.slider, Qt::Key_Home);
    EXPECT_EQ(s.slider->SelectionEnd(), 0);
    QTest::keyClick(s.slider, Qt::Key_PageDown);  // a tenth of the source
    QTest::keyClick(s.slider, Qt::Key_Right);     // a hundredth
    EXPECT_EQ(s.slider->SelectionEnd(), 9900);
    EXPECT_EQ(Text(s.page, kIdEndLabel), "0:00:09.900");
    EXPECT_EQ(Text(s.page, kIdLengthLabel), "0:00:09.901");
    // The start handle is not usable: L leaves the end handle active.
    QTest::keyClick(s.slider, Qt::Key_L);
    QTest::keyClick(s.slider, Qt::Key_End);
    EXPECT_EQ(s.slider->SelectionStart(), 0);
    EXPECT_EQ(s.slider->SelectionEnd(), 89999);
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
    EXPECT_EQ(Text(s.page, kIdLengthLabel), "0:00:10.001");
    QTest::mouseClick(Find<QCheckBox>(s.page, kIdStartBox), Qt::LeftButton);
    EXPECT_EQ(Text(s.page, kIdStartLabel), "0:00:00.000");
    EXPECT_EQ(s.slider->SelectionStart(), 0);
    EXPECT_FALSE(s.slider->HandleUsable(RangeSlider::Handle::Start));
    s.sheet.reject();
    EXPECT_EQ(item.cutStart, 20000);
    EXPECT_EQ(item.cutEnd, 30000);

    OpenSheet again(item);
    QTest::mouseClick(Find<QCheckBox>(again.page, kIdStartBox), Qt::LeftButton);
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
    EXPECT_EQ(box->text(), "Change audio volume: 50 %");
    s.sheet.accept();
    EXPECT_EQ(item.volume, 128);

    ConvertItem silent = ProbedItem(90000, false);
    OpenSheet none(silent);
    EXPECT_FALSE(Find<QGroupBox>(none.page, kIdVolumeGroup)->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(none.page, kIdVolumeBox)->isEnabled());
    EXPECT_FALSE(Find<QSlider>(none.page, kIdVolumeSlider)->isEnabled());
    none.sheet.accept();
    EXPECT_EQ(silent.volume, 256);
}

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
