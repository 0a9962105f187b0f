// Page "Options" of the properties sheet (dialog 530): the cut range on a
// range slider with its start and end boxes, the audio volume, the audio track
// of a one-track output and the subtitles to burn in. The page works on a
// ConversionOptions and a TrackOptions and stores them into the item on OK.
#pragma once

#include "converter/properties/conversion_options.h"
#include "converter/properties/track_options.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

namespace properties {

class RangeSlider;

class CConversionPage2 : public QWidget {
    Q_OBJECT
public:
    CConversionPage2(converter::ConvertItem& item, TargetTracks target = {}, QWidget* parent = nullptr);

    // OK: stores the page into the item, only when the page has been shown.
    void Apply();
    // The figures the page shows (none before it was first shown).
    const std::optional<ConversionOptions>& Options() const { return options_; }
    const std::optional<TrackOptions>& Tracks() const { return tracks_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Init();
    void ShowRange();
    void ShowVolume();
    void InitTracks();
    void OnSelectionChanged(int start, int end);

    converter::ConvertItem& item_;
    TargetTracks target_;
    std::optional<ConversionOptions> options_;
    std::optional<TrackOptions> tracks_;
    RangeSlider* slider_ = nullptr;
    QCheckBox* startBox_ = nullptr;
    QCheckBox* endBox_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QGroupBox* volumeGroup_ = nullptr;
    QCheckBox* volumeBox_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    QComboBox* audioTrack_ = nullptr;
    QComboBox* burnIn_ = nullptr;
};

}  // namespace properties
