/*
 * Builds the "Options" page with a time-range group, a volume group and a tracks group, each
 * control tagged with its number. The ConversionOptions and TrackOptions are made from the item
 * only in Init on the first show, so until then the controls are empty and Apply writes nothing.
 * Each control's signal first changes one of those two objects; ShowRange or ShowVolume then
 * redraws the controls from that object, so labels and sliders show what the model kept.
 */
#include "converter/properties/options_page.h"

#include "common/widgets/control_id.h"
#include "converter/properties/properties_ids.h"
#include "converter/properties/range_slider.h"
#include "converter/worker/source_tracks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace properties {

namespace {

// Tags a widget with its control number and returns it, so creating and tagging fit in one
// expression.
template <typename W>
W* Numbered(W* widget, int id) {
    widgets::SetControlId(widget, id);
    return widget;
}

QString TimeText(int64_t ms) { return QString::fromStdString(RangeTimeText(ms)); }

}  // namespace

CConversionPage2::CConversionPage2(converter::ConvertItem& item, TargetTracks target, QWidget* parent)
    : QWidget(parent), item_(item), target_(target) {
    widgets::SetControlId(this, kOptionsPageId);
    auto* layout = new QVBoxLayout(this);

    auto* cut = new QGroupBox(QStringLiteral("Time Range"), this);
    auto* grid = new QGridLayout(cut);
    slider_ = Numbered(new RangeSlider(cut), kIdRangeSlider);
    grid->addWidget(slider_, 0, 0, 1, 3);
    // The range's start in the form of every other time on the page.
    grid->addWidget(new QLabel(TimeText(0), cut), 1, 0);
    durationLabel_ = Numbered(new QLabel(cut), kIdDurationLabel);
    grid->addWidget(durationLabel_, 1, 2, Qt::AlignRight);
    startBox_ = Numbered(new QCheckBox(QStringLiteral("Start Time:"), cut), kIdStartBox);
    startLabel_ = Numbered(new QLabel(cut), kIdStartLabel);
    endBox_ = Numbered(new QCheckBox(QStringLiteral("End Time:"), cut), kIdEndBox);
    endLabel_ = Numbered(new QLabel(cut), kIdEndLabel);
    lengthLabel_ = Numbered(new QLabel(cut), kIdLengthLabel);
    grid->addWidget(startBox_, 2, 0);
    grid->addWidget(startLabel_, 2, 1);
    grid->addWidget(endBox_, 3, 0);
    grid->addWidget(endLabel_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Length:"), cut), 4, 0);
    grid->addWidget(lengthLabel_, 4, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(cut);

    volumeGroup_ = Numbered(new QGroupBox(QStringLiteral("Volume"), this), kIdVolumeGroup);
    auto* volume = new QVBoxLayout(volumeGroup_);
    volumeBox_ = Numbered(new QCheckBox(volumeGroup_), kIdVolumeBox);
    volumeSlider_ = Numbered(new QSlider(Qt::Horizontal, volumeGroup_), kIdVolumeSlider);
    volumeSlider_->setRange(0, kVolumeMaximum);
    volumeSlider_->setPageStep(32);
    volume->addWidget(volumeBox_);
    volume->addWidget(volumeSlider_);
    layout->addWidget(volumeGroup_);

    auto* tracks = Numbered(new QGroupBox(QStringLiteral("Tracks"), this), kIdTracksGroup);
    auto* trackGrid = new QGridLayout(tracks);
    audioTrack_ = Numbered(new QComboBox(tracks), kIdAudioTrack);
    burnIn_ = Numbered(new QComboBox(tracks), kIdBurnSubtitles);
    auto* audioLabel = new QLabel(QStringLiteral("Audio track:"), tracks);
    auto* burnLabel = new QLabel(QStringLiteral("Burn in subtitles:"), tracks);
    audioLabel->setBuddy(audioTrack_);
    burnLabel->setBuddy(burnIn_);
    trackGrid->addWidget(audioLabel, 0, 0);
    trackGrid->addWidget(audioTrack_, 0, 1);
    trackGrid->addWidget(burnLabel, 1, 0);
    trackGrid->addWidget(burnIn_, 1, 1);
    trackGrid->setColumnStretch(1, 1);
    layout->addWidget(tracks);
    layout->addStretch(1);

    connect(startBox_, &QCheckBox::toggled, this, [this](bool checked) {
        // The box's state goes into options_ first. ShowRange then reads back start, end and
        // handle usability, so a handle turns usable or not with its box.
        options_->SetStartBox(checked);
        ShowRange();
    });
    connect(endBox_, &QCheckBox::toggled, this, [this](bool checked) {
        options_->SetEndBox(checked);
        ShowRange();
    });
    // Keyboard moves end with a "moved" report only; the page follows both.
    for (auto signal : {&RangeSlider::startHandleMoving, &RangeSlider::endHandleMoving,
                        &RangeSlider::startHandleMoved, &RangeSlider::endHandleMoved})
        connect(slider_, signal, this, &CConversionPage2::OnSelectionChanged);
    connect(volumeBox_, &QCheckBox::toggled, this, [this](bool checked) {
        options_->SetVolumeBox(checked);
        ShowVolume();
    });
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int value) {
        options_->SetVolume(value);
        ShowVolume();
    });
    // The combo's row is the index into AudioLabels. tracks_ is empty until the first show, so a
    // signal before then is dropped.
    connect(audioTrack_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (tracks_) tracks_->SetAudioTrack(index);
    });
    connect(burnIn_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Row 0 is "Off", so the choice is the row minus one: row 0 gives -1 and row 2 gives 1.
        if (tracks_) tracks_->SetBurnIn(index - 1);
    });
}

void CConversionPage2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!options_) Init();
}

void CConversionPage2::Init() {
    // options_ also marks the first show, since showEvent calls Init only while it is empty.
    options_.emplace(item_);
    const ConversionOptions& o = *options_;
    durationLabel_->setText(TimeText(o.Duration()));
    slider_->SetMaximum(o.RangeMaximum());
    // Example: a 90000 ms duration gives an arrow step of 900 and a page step of 9000; a duration
    // of 50 gives 1 and 5; anything under 10 gives 1 for both.
    slider_->SetSteps(std::max(1, o.Duration() / 100), std::max(1, o.Duration() / 10));
    // The blockers keep these initial writes from reaching the handlers, which would write the
    // same values back into options_ and redraw while other controls are still unset. They are
    // released when Init returns, after InitTracks.
    const QSignalBlocker blockStart(startBox_), blockEnd(endBox_), blockVolume(volumeBox_),
        blockSlider(volumeSlider_);
    startBox_->setChecked(o.StartBox());
    endBox_->setChecked(o.EndBox());
    startBox_->setEnabled(o.CanCut());
    endBox_->setEnabled(o.CanCut());
    volumeSlider_->setValue(o.Volume());
    volumeBox_->setChecked(o.VolumeBox());
    volumeGroup_->setEnabled(o.HasAudio());
    ShowRange();
    ShowVolume();
    InitTracks();
}

void CConversionPage2::InitTracks() {
    // Subtitle files are looked for beside the source on the first show. TrackOptions numbers them
    // after the source's own subtitle tracks.
    tracks_.emplace(item_, target_, converter::FindSubtitleFiles(item_.sourcePath));
    const TrackOptions& t = *tracks_;
    // Clearing and refilling the combos would move their current index and call the handlers;
    // blocked, the choices in tracks_ stay as built.
    const QSignalBlocker blockAudio(audioTrack_), blockBurn(burnIn_);
    audioTrack_->clear();
    for (const std::string& label : t.AudioLabels()) audioTrack_->addItem(QString::fromStdString(label));
    audioTrack_->setCurrentIndex(t.AudioTrack());
    audioTrack_->setEnabled(t.CanChooseAudio());
    // Where every track is kept there is nothing to choose.
    if (!t.AudioLabels().empty() && !t.CanChooseAudio())
        audioTrack_->setToolTip(QStringLiteral("The output keeps every audio track"));
    burnIn_->clear();
    for (const std::string& label : t.BurnLabels()) burnIn_->addItem(QString::fromStdString(label));
    // The model's -1 for "Off" becomes row 0, and choice n becomes row n + 1.
    burnIn_->setCurrentIndex(t.BurnIn() + 1);
    burnIn_->setEnabled(t.CanBurn());
}

void CConversionPage2::ShowRange() {
    const ConversionOptions& o = *options_;
    // A handle is drawn and can be moved only while its box is checked.
    slider_->SetHandleUsable(RangeSlider::Handle::Start, o.StartBox());
    slider_->SetHandleUsable(RangeSlider::Handle::End, o.EndBox());
    slider_->SetSelection(o.Start(), o.End());
    startLabel_->setText(TimeText(o.Start()));
    endLabel_->setText(TimeText(o.End()));
    lengthLabel_->setText(TimeText(o.CutLength()));
}

void CConversionPage2::ShowVolume() {
    const ConversionOptions& o = *options_;
    volumeSlider_->setEnabled(o.HasAudio() && o.VolumeBox());
    volumeBox_->setText(QString::fromStdString(VolumeText(o.Volume())));
}

void CConversionPage2::OnSelectionChanged(int start, int end) {
    // After options_ takes the pair, ShowRange puts back the values it holds into the slider and
    // labels.
    options_->SetSelection(start, end);
    ShowRange();
}

void CConversionPage2::Apply() {
    // Each part is applied only if it exists, so a page that was never shown leaves the item as it
    // was.
    if (options_) options_->ApplyTo(item_);
    if (tracks_) tracks_->ApplyTo(item_);
}

}  // namespace properties
