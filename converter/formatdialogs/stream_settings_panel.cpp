/*
 * Builds the stream settings panel, a video group box and an audio group box side by side, and
 * keeps their widgets in step with a StreamSettings object. Data runs two ways. FillFrom and Clear
 * push the state into the widgets through ShowVideo, ShowAudio and ApplyEnabling, with signals
 * blocked so nothing echoes back. User actions write indices or typed values into the state and
 * emit changed. Where an entry accepts any value, a list and a typed box share one grid cell and
 * only one is visible; TakeData picks up text the user has typed but that has not yet been read in
 * its final form.
 */
#include "converter/formatdialogs/stream_settings_panel.h"

#include "common/widgets/control_id.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/size_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace formatdialogs {

namespace {

// The frame carries blanks as its title; the check box sits on them.
constexpr char kFrameTitle[] = "                ";

// Gives the widget a control id through widgets::SetControlId and returns it, so creating and
// numbering fit in one expression.
template <typename W>
W* Numbered(W* widget, int id) {
    widgets::SetControlId(widget, id);
    return widget;
}

// Editable lists insert nothing into their items on Enter, so a typed value stays in the edit
// field only. The minimum contents length of 12 keeps item text from setting the width.
QComboBox* List(QWidget* parent, int id, bool editable = false) {
    auto* list = Numbered(new QComboBox(parent), id);
    list->setEditable(editable);
    if (editable) {
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);  // completing "8" to "800" would change what was typed
    }
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    return list;
}

// The check box is a child of the group box placed at (8, 0) over the blank title. It fills its
// background so that the frame line does not show through it. The caller receives the check box
// through the reference.
QGroupBox* Frame(QWidget* parent, int id, QCheckBox*& check, int checkId, const char* text) {
    auto* frame = Numbered(new QGroupBox(QString::fromLatin1(kFrameTitle), parent), id);
    check = Numbered(new QCheckBox(QString::fromUtf8(text), frame), checkId);
    check->move(8, 0);
    check->adjustSize();
    check->setAutoFillBackground(true);
    return frame;
}

// Signals are blocked, so refilling never reports a choice. A selected index of -1 leaves no
// current item, and on an editable list this also empties its edit text.
void FillList(QComboBox* list, const ValueList& items, int selected) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ValueItem& item : items) list->addItem(QString::fromStdString(item.text));
    list->setCurrentIndex(selected);
}

// Entries are listed in the format's order, so an item index equals the entry's position, which
// SelectVideoEntry and SelectAudioEntry expect.
template <typename Entries>
void FillCodecs(QComboBox* list, const Entries& entries, int selected) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const auto& entry : entries) list->addItem(QString::fromStdString(entry->DisplayName()));
    list->setCurrentIndex(selected);
}

// Shows the typed box instead of the list when any value is allowed.
void ShowOneOf(QWidget* list, QWidget* box, bool typed) {
    list->setVisible(!typed);
    box->setVisible(typed);
}

// Changes only the edit text, not the items, and emits nothing.
void SetBoxText(QComboBox* box, const std::string& text) {
    const QSignalBlocker quiet(box);
    box->setEditText(QString::fromStdString(text));
}

// Windows tooltips show "&&" as one "&".
QString TipText(const char* text) { return QString::fromUtf8(text).replace(QLatin1String("&&"), QLatin1String("&")); }

}  // namespace

// Clear runs last, after all widgets and tips exist, so the panel starts with both streams off and
// the lists empty. The video box takes 3 parts of the width and the audio box 2.
StreamSettingsPanel::StreamSettingsPanel(QWidget* parent) : QWidget(parent) {
    CreateVideoBox();
    CreateAudioBox();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(videoFrame_, 3);
    layout->addWidget(audioFrame_, 2);
    SetTooltips();
    Clear();
}

// The size, frame rate and bit rate lists each share a grid cell with their typed box; ShowOneOf
// later hides one of each pair.
void StreamSettingsPanel::CreateVideoBox() {
    videoFrame_ = Frame(this, kIdVideoFrame, videoCheck_, kIdVideoCheck, "Video");
    videoCodec_ = List(videoFrame_, kIdVideoCodec);
    sizeList_ = List(videoFrame_, kIdSizeList);
    sizeBox_ = Numbered(new SizeBox(videoFrame_), kIdSizeBox);
    frameRateList_ = List(videoFrame_, kIdFrameRateList);
    frameRateBox_ = List(videoFrame_, kIdFrameRateBox, true);
    // Frame rates are accepted from 0 to 1000 with up to three decimals, and bit rates as whole
    // numbers from 0 to 2000000.
    frameRateBox_->lineEdit()->setValidator(new QDoubleValidator(0, 1000, 3, frameRateBox_));
    bitRateList_ = List(videoFrame_, kIdVideoBitRateList);
    bitRateBox_ = List(videoFrame_, kIdVideoBitRateBox, true);
    bitRateBox_->lineEdit()->setValidator(new QIntValidator(0, 2000000, bitRateBox_));
    sameQuality_ = Numbered(new QCheckBox(QStringLiteral("Use same video quality as source"), videoFrame_),
                            kIdSameQuality);
    quality_ = List(videoFrame_, kIdQuality);
    speed_ = List(videoFrame_, kIdSpeed);
    qualityLabel_ = Numbered(new QLabel(QStringLiteral("Quality (CRF):"), videoFrame_), kIdQualityLabel);
    speedLabel_ = Numbered(new QLabel(QStringLiteral("Speed:"), videoFrame_), kIdSpeedLabel);

    auto* grid = new QGridLayout(videoFrame_);
    const std::pair<int, const char*> labels[] = {{kIdVideoCodecLabel, "Format/Codec:"},
                                                  {kIdSizeLabel, "Width x Height:"},
                                                  {kIdFrameRateLabel, "Frame Rate:"},
                                                  {kIdVideoBitRateLabel, "Bit Rate (kbps):"}};
    // The row counter numbers the labels 0 to 3. The last label pushed, for bit rate, is the one
    // ApplyEnabling ties to the bit-rate controls.
    for (int row = 0; const auto& [id, text] : labels) {
        videoLabels_.push_back(Numbered(new QLabel(QString::fromUtf8(text), videoFrame_), id));
        grid->addWidget(videoLabels_.back(), row++, 0);
    }
    grid->addWidget(videoCodec_, 0, 1);
    grid->addWidget(sizeList_, 1, 1);
    grid->addWidget(sizeBox_, 1, 1);
    grid->addWidget(frameRateList_, 2, 1);
    grid->addWidget(frameRateBox_, 2, 1);
    grid->addWidget(bitRateList_, 3, 1);
    grid->addWidget(bitRateBox_, 3, 1);
    grid->addWidget(qualityLabel_, 4, 0);
    grid->addWidget(quality_, 4, 1);
    grid->addWidget(speedLabel_, 5, 0);
    grid->addWidget(speed_, 5, 1);
    grid->addWidget(sameQuality_, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 7 takes the spare height, keeping the rows packed at the top.
    grid->setRowStretch(7, 1);

    // SetVideoOn can refuse "on" for a format without video. ApplyEnabling then sets the check box
    // back to the stored flag, with its signals blocked.
    connect(videoCheck_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.SetVideoOn(on);
        ApplyEnabling();
        emit changed();
    });
    // activated is emitted only for user choices, not for setCurrentIndex. A new codec refills its
    // value lists against the stored preset record, and ShowVideo redraws them.
    connect(videoCodec_, &QComboBox::activated, this, [this](int index) {
        settings_.SelectVideoEntry(index);
        ShowVideo();
        emit changed();
    });
    connect(sizeList_, &QComboBox::activated, this, [this](int index) {
        settings_.Video().size = index;
        emit changed();
    });
    // The typed size is stored on every edit or suggestion.
    connect(sizeBox_, &SizeBox::sizeEdited, this, [this] {
        settings_.Video().typedSize = sizeBox_->Size();
        emit changed();
    });
    connect(frameRateList_, &QComboBox::activated, this, [this](int index) {
        settings_.Video().frameRate = index;
        emit changed();
    });
    connect(bitRateList_, &QComboBox::activated, this, [this](int index) {
        settings_.Video().bitRate = index;
        emit changed();
    });
    // A suggestion chosen from a typed box's drop-down gives its exact value.
    connect(frameRateBox_, &QComboBox::activated, this, [this](int index) {
        // An index outside the entry's list is ignored. Taking the item's numerator and
        // denominator avoids parsing the shown text, and clearing frameRateTyped_ keeps TakeData
        // from rereading the box.
        VideoChoice& v = settings_.Video();
        if (index < 0 || index >= static_cast<int>(v.frameRates.size())) return;
        const Value value = v.frameRates[static_cast<std::size_t>(index)].value;
        v.typedFrameRate = {value.first, value.second};
        frameRateTyped_ = false;
        emit changed();
    });
    connect(bitRateBox_, &QComboBox::activated, this, [this](int index) {
        VideoChoice& v = settings_.Video();
        if (index < 0 || index >= static_cast<int>(v.bitRates.size())) return;
        v.typedBitRate = v.bitRates[static_cast<std::size_t>(index)].value.first;
        emit changed();
    });
    // Each keystroke is read in the while-typing manner. frameRateTyped_ tells TakeData to read
    // the final text again in the on-OK manner.
    connect(frameRateBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        settings_.Video().typedFrameRate = ReadFrameRate(text.toStdString(), TypedRead::WhileTyping);
        frameRateTyped_ = true;
        emit changed();
    });
    // The bit rate has no second reading: the value read at the last edit is kept.
    connect(bitRateBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        settings_.Video().typedBitRate = ReadBitRate(text.toStdString());
        emit changed();
    });
    connect(quality_, &QComboBox::activated, this, [this](int index) {
        settings_.Video().quality = index;
        ApplyEnabling();  // a quality replaces the bit rate
        emit changed();
    });
    connect(speed_, &QComboBox::activated, this, [this](int index) {
        settings_.Video().speed = index;
        emit changed();
    });
    // FillFrom sets this box under a blocker, so this handler runs only for user toggles there.
    connect(sameQuality_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.Video().sameQuality = on;
        emit changed();
    });
}

void StreamSettingsPanel::CreateAudioBox() {
    audioFrame_ = Frame(this, kIdAudioFrame, audioCheck_, kIdAudioCheck, "Audio");
    audioCodec_ = List(audioFrame_, kIdAudioCodec);
    sampleRate_ = List(audioFrame_, kIdSampleRate);
    audioBitRate_ = List(audioFrame_, kIdAudioBitRate);
    channels_ = List(audioFrame_, kIdChannels);
    auto* grid = new QGridLayout(audioFrame_);
    // Each row ties a label's id and text to its list, so label and list land in the same grid
    // row.
    const std::tuple<int, const char*, QComboBox*> rows[] = {{kIdAudioCodecLabel, "Format/Codec:", audioCodec_},
                                                             {kIdSampleRateLabel, "Sample Rate:", sampleRate_},
                                                             {kIdAudioBitRateLabel, "Bit Rate (kbps):", audioBitRate_},
                                                             {kIdChannelsLabel, "Channels:", channels_}};
    for (int row = 0; const auto& [id, text, list] : rows) {
        audioLabels_.push_back(Numbered(new QLabel(QString::fromUtf8(text), audioFrame_), id));
        grid->addWidget(audioLabels_.back(), row, 0);
        grid->addWidget(list, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    // Row 5 takes the spare height below the four rows.
    grid->setRowStretch(5, 1);

    connect(audioCheck_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.SetAudioOn(on);
        ApplyEnabling();
        emit changed();
    });
    connect(audioCodec_, &QComboBox::activated, this, [this](int index) {
        settings_.SelectAudioEntry(index);
        ShowAudio();
        emit changed();
    });
    // Pointers to AudioChoice members let one handler serve all three value lists, each storing
    // the chosen index into its own member.
    const std::pair<QComboBox*, int AudioChoice::*> values[] = {
        {channels_, &AudioChoice::channel}, {sampleRate_, &AudioChoice::sampleRate},
        {audioBitRate_, &AudioChoice::bitRate}};
    for (const auto& [list, member] : values) {
        connect(list, &QComboBox::activated, this, [this, member](int index) {
            settings_.Audio().*member = index;
            emit changed();
        });
    }
}

void StreamSettingsPanel::SetTooltips() {
    // Tips are found by control id within this panel, and a tip whose id gives no control is
    // skipped.
    for (const ControlTip& tip : kPanelTips)
        if (QWidget* control = widgets::FindControl(this, tip.id)) control->setToolTip(TipText(tip.text));
    // The parts of the size box show the box's tip.
    for (QWidget* part : sizeBox_->findChildren<QWidget*>()) part->setToolTip(sizeBox_->toolTip());
}

// Audio is filled before video. The same-quality box is set under a blocker so that its toggled
// handler does not emit changed during filling. ApplyEnabling runs last because the enabling
// depends on the filled quality list.
void StreamSettingsPanel::FillFrom(const catalog::FormatPreset& preset) {
    settings_.FillFrom(preset);
    const catalog::MediaFormat* format = settings_.Format();
    // A preset without a format leaves the panel as Clear leaves it.
    if (!format) return Clear();
    FillCodecs(audioCodec_, format->audioEntries, settings_.AudioEntryIndex());
    ShowAudio();
    FillCodecs(videoCodec_, format->videoEntries, settings_.VideoEntryIndex());
    ShowVideo();
    {
        const QSignalBlocker quiet(sameQuality_);
        sameQuality_->setChecked(settings_.Video().sameQuality);
    }
    ApplyEnabling();
}

// The state is cleared first, so ShowVideo and ShowAudio empty every list and ApplyEnabling
// disables both frames.
void StreamSettingsPanel::Clear() {
    settings_.Clear();
    videoCodec_->clear();
    audioCodec_->clear();
    ShowVideo();
    ShowAudio();
    ApplyEnabling();
}

// The typed boxes get the same items as the lists but no current item. Their text is set
// afterwards from the typed values, because refilling empties it. frameRateTyped_ is reset so that
// TakeData does not reread text shown here.
void StreamSettingsPanel::ShowVideo() {
    const VideoChoice& v = settings_.Video();
    FillList(sizeList_, v.sizes, v.size);
    FillList(frameRateList_, v.frameRates, v.frameRate);
    FillList(bitRateList_, v.bitRates, v.bitRate);
    FillList(frameRateBox_, v.frameRates, -1);
    FillList(bitRateBox_, v.bitRates, -1);
    sizeBox_->SetSuggestions(v.sizes);
    sizeBox_->SetSize(v.typedSize);
    SetBoxText(frameRateBox_, FrameRateText(v.typedFrameRate));
    SetBoxText(bitRateBox_, BitRateText(v.typedBitRate));
    frameRateTyped_ = false;
    ShowOneOf(sizeList_, sizeBox_, v.anySize);
    ShowOneOf(frameRateList_, frameRateBox_, v.anyFrameRate);
    ShowOneOf(bitRateList_, bitRateBox_, v.anyBitRate);
    FillList(quality_, v.qualities, v.quality);
    FillList(speed_, v.speeds, v.speed);
    // Only the encoders with quality-based rate control show its rows.
    for (QWidget* w : std::initializer_list<QWidget*>{quality_, speed_, qualityLabel_, speedLabel_})
        w->setVisible(!v.qualities.empty());
}

void StreamSettingsPanel::ShowAudio() {
    const AudioChoice& a = settings_.Audio();
    FillList(channels_, a.channels, a.channel);
    FillList(sampleRate_, a.sampleRates, a.sampleRate);
    FillList(audioBitRate_, a.bitRates, a.bitRate);
}

// Check states are restored from the stored on flags first, blocked so that their toggled handlers
// do not run again. The bit-rate widgets and the last video label are set after the general loops,
// so their e.videoBitRate state wins over the videoControls state.
void StreamSettingsPanel::ApplyEnabling() {
    const PanelEnabling e = settings_.Enabling();
    {
        const QSignalBlocker quietVideo(videoCheck_);
        const QSignalBlocker quietAudio(audioCheck_);
        videoCheck_->setChecked(settings_.Video().on);
        audioCheck_->setChecked(settings_.Audio().on);
    }
    videoFrame_->setEnabled(e.videoFrame);
    audioFrame_->setEnabled(e.audioFrame);
    videoCheck_->setEnabled(e.videoCheck);
    audioCheck_->setEnabled(e.audioCheck);
    for (QWidget* w : std::initializer_list<QWidget*>{videoCodec_, sizeList_, sizeBox_, frameRateList_, frameRateBox_,
                                                      sameQuality_})
        w->setEnabled(e.videoControls);
    for (QLabel* label : videoLabels_) label->setEnabled(e.videoControls);
    for (QWidget* w : std::initializer_list<QWidget*>{bitRateList_, bitRateBox_, videoLabels_.back()})
        w->setEnabled(e.videoBitRate);
    for (QWidget* w : std::initializer_list<QWidget*>{quality_, speed_, qualityLabel_, speedLabel_})
        w->setEnabled(e.qualityControls);
    for (QWidget* w : std::initializer_list<QWidget*>{audioCodec_, channels_, sampleRate_, audioBitRate_})
        w->setEnabled(e.audioControls);
    for (QLabel* label : audioLabels_) label->setEnabled(e.audioControls);
}

// Reads the size fields again whenever any size is allowed. The frame-rate text is read in the
// on-OK manner only when it was last typed by the user, not when it was picked from the drop-down
// or filled by ShowVideo.
void StreamSettingsPanel::TakeData() {
    VideoChoice& v = settings_.Video();
    if (v.anySize) v.typedSize = sizeBox_->Size();
    if (frameRateTyped_) v.typedFrameRate = ReadFrameRate(frameRateBox_->currentText().toStdString(), TypedRead::OnOk);
}

}  // namespace formatdialogs
