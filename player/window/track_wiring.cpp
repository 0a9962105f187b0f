#include "player/window/track_wiring.h"

#include "player/frame/main_frame.h"
#include "player/frame/track_menu.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace player {
namespace {

constexpr int kNoticeMs = 4000;

}  // namespace

std::string PositionsFile(const std::string& dataFolder) { return dataFolder + "/Positions"; }

std::string ChooseSubtitleFile(QWidget* parent, const std::string& mediaPath) {
    const QFileInfo media(QString::fromStdString(mediaPath));
    const QString folder = media.isFile() ? media.absolutePath() : QString();
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Load Subtitle File"), folder,
        QStringLiteral("Subtitle files (*.srt *.ass *.ssa *.vtt *.sub);;All files (*)"));
    return QFile::encodeName(chosen).toStdString();
}

TrackWiring::TrackWiring(CMainFrame& frame, playback::PlaybackController& controller, playback::PlaybackWindow& video,
                         PlayerSettings& settings, const std::string& dataFolder)
    : QObject(&frame), controller_(controller), video_(video), settings_(settings), store_(PositionsFile(dataFolder)) {
    store_.Load();
    controller_.Tracks().SetPositionStore(&store_);
    ApplySettings();

    // The last file's tracks stay in the engine after it stops: none are offered then.
    const playback::PlaybackEngine& engine = video_.Engine();
    const auto count = [&engine](uint8_t kind) {
        return engine.State() == playback::kStateIdle ? 0 : static_cast<int>(engine.Tracks().Of(kind).size());
    };
    KeepTrackMenus(frame, kCmdAudioTrackFirst, kCmdAudioTrackLast, [count] { return count(playback::kTrackAudio); });
    KeepTrackMenus(frame, kCmdSubtitleTrackFirst, kCmdSubtitleTrackLast,
                   [count] { return count(playback::kTrackSubtitle); });

    playback::TrackCommands& tracks = controller_.Tracks();
    // The menu bar is hidden while the display view is shown alone: the words show over the picture too.
    connect(&tracks, &playback::TrackCommands::notice, &frame, [&frame, &video](const QString& text) {
        frame.ShowStatusMessage(text, kNoticeMs);
        video.ShowNotice(text, kNoticeMs);
    });
    connect(&tracks, &playback::TrackCommands::speedChanged, &frame, [&frame, &video](int speed) {
        const QString text = QString::fromStdString(playback::SpeedText(speed));
        frame.SetStatusNote(text);
        video.ShowNotice(text.isEmpty() ? QStringLiteral("Normal speed") : text, kNoticeMs);
    });
    connect(&tracks, &playback::TrackCommands::tracksChanged, &frame, &CMainFrame::UpdateCommandStates);
}

void TrackWiring::ApplySettings() {
    controller_.Tracks().SetResumeEnabled(settings_.resumePlayback != 0);
    video_.Engine().HardwareDecoding = settings_.hardwareDecoding != 0;
}

}  // namespace player
