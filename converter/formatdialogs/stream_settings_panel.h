// The Video and Audio boxes shared by the format settings dialog and the preset
// dialog. It shows a StreamSettings and routes the user's choices into it; every
// change the user makes is announced with changed().
#pragma once

#include "converter/formatdialogs/stream_settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace formatdialogs {

class SizeBox;

class StreamSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StreamSettingsPanel(QWidget* parent = nullptr);

    void FillFrom(const catalog::FormatPreset& preset);
    // No format: empty and disabled.
    void Clear();

    // Reads the typed boxes as the dialog does when it takes its data on OK.
    void TakeData();
    void WriteInto(catalog::FormatPreset& target) const { settings_.WriteInto(target); }
    const StreamSettings& Settings() const { return settings_; }

signals:
    void changed();

private:
    void CreateVideoBox();
    void CreateAudioBox();
    void ShowVideo();
    void ShowAudio();
    void ApplyEnabling();
    void SetTooltips();

    StreamSettings settings_;
    bool frameRateTyped_ = false;  // the rate box holds text the user typed

    QGroupBox* videoFrame_ = nullptr;
    QCheckBox* videoCheck_ = nullptr;
    QComboBox* videoCodec_ = nullptr;
    QComboBox* sizeList_ = nullptr;
    SizeBox* sizeBox_ = nullptr;
    QComboBox* frameRateList_ = nullptr;
    QComboBox* frameRateBox_ = nullptr;
    QComboBox* bitRateList_ = nullptr;
    QComboBox* bitRateBox_ = nullptr;
    QCheckBox* sameQuality_ = nullptr;
    QComboBox* quality_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    std::vector<QLabel*> videoLabels_;

    QGroupBox* audioFrame_ = nullptr;
    QCheckBox* audioCheck_ = nullptr;
    QComboBox* audioCodec_ = nullptr;
    QComboBox* channels_ = nullptr;
    QComboBox* sampleRate_ = nullptr;
    QComboBox* audioBitRate_ = nullptr;
    std::vector<QLabel*> audioLabels_;
};

}  // namespace formatdialogs
