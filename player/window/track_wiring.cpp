/*
 * Connects the controller's track, chapter and speed commands to the main frame's menus, seek bar
 * and status text, and owns the resume-position store and the messages over the picture. The
 * constructor loads the positions from the data folder, hands the store to the track commands and
 * only then applies the settings and connects the signals. ApplySettings copies three setting
 * flags onto the track commands, the engine and the messages, and can be called again after the
 * settings change. The object takes the frame as its Qt parent, so it is deleted with the frame.
 */
#include "player/window/track_wiring.h"

#include "player/frame/control_bar.h"
#include "player/frame/main_frame.h"
#include "player/frame/track_menu.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace player {
namespace {

// Notices stay in the status bar for four seconds.
constexpr int kNoticeMs = 4000;

}  // namespace

// No separator is checked: "/data" gives "/data/Positions".
std::string PositionsFile(const std::string& dataFolder) { return dataFolder + "/Positions"; }

std::string ChooseSubtitleFile(QWidget* parent, const std::string& mediaPath) {
    const QFileInfo media(QString::fromStdString(mediaPath));
    // The dialog starts in the media's folder only when the path names an existing file; otherwise
    // it gets an empty folder and chooses its own.
    const QString folder = media.isFile() ? media.absolutePath() : QString();
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Load Subtitle File"), folder,
        QStringLiteral("Subtitle files (*.srt *.ass *.ssa *.vtt *.sub);;All files (*)"));
    // A cancelled dialog returns an empty QString and so an empty string; a chosen name is
    // converted to the local file-name encoding.
    return QFile::encodeName(chosen).toStdString();
}

TrackWiring::TrackWiring(CMainFrame& frame, playback::PlaybackController& controller, playback::PlaybackWindow& video,
                         PlayerSettings& settings, const std::string& dataFolder)
    : QObject(&frame),
      controller_(controller),
      video_(video),
      settings_(settings),
      store_(PositionsFile(dataFolder)),
      messages_(controller, video) {
    // The store holds the saved positions before the track commands get it, so they never see it
    // empty.
    store_.Load();
    controller_.Tracks().SetPositionStore(&store_);
    ApplySettings();

    // The last file's tracks stay in the engine after it stops: none are offered then.
    const playback::PlaybackEngine& engine = video_.Engine();
    // Returns 0 while the engine is idle, otherwise the number of tracks of that kind. The engine
    // is captured by reference, so it must outlive the frame's menus.
    const auto count = [&engine](uint8_t kind) {
        return engine.State() == playback::kStateIdle ? 0 : static_cast<int>(engine.Tracks().Of(kind).size());
    };
    KeepTrackMenus(frame, kCmdAudioTrackFirst, kCmdAudioTrackLast, [count] { return count(playback::kTrackAudio); });
    KeepTrackMenus(frame, kCmdSubtitleTrackFirst, kCmdSubtitleTrackLast,
                   [count] { return count(playback::kTrackSubtitle); });

    // Chapters: the menu, the marks on the seek bar, and the chapter reached over the picture.
    playback::ChapterCommands& chapters = controller_.Chapters();
    KeepTrackMenus(frame, kCmdChapterFirst, kCmdChapterLast, [&engine, &chapters] {
        return engine.State() == playback::kStateIdle ? 0 : chapters.List().Count();
    });
    // Chapter starts are in microseconds and the marks in milliseconds: a start of 90,500,000 µs
    // becomes a mark at 90500. The labels are numbered from 1.
    connect(&chapters, &playback::ChapterCommands::chaptersChanged, &frame, [&frame, &chapters] {
        std::vector<SeekMark> marks;
        const auto& all = chapters.List().All();
        for (size_t i = 0; i < all.size(); ++i)
            marks.push_back({static_cast<int>(all[i].startUs / 1000),
                             QString::fromStdString(playback::ChapterList::Label(all[i], static_cast<int>(i) + 1))});
        frame.Bar()->Seek()->SetMarks(std::move(marks));
        // Refreshes the chapter commands' enabled states after the list changed.
        frame.UpdateCommandStates();
    });
    // With this object as the context, the connection ends when TrackWiring is deleted.
    connect(&chapters, &playback::ChapterCommands::chapterReached, this,
            [this](const QString& text) { messages_.Show(text); });

    playback::TrackCommands& tracks = controller_.Tracks();
    // The menu bar is hidden while the display view is shown alone: the words
    // show over the picture too (VideoMessages).
    connect(&tracks, &playback::TrackCommands::notice, &frame,
            [&frame](const QString& text) { frame.ShowStatusMessage(text, kNoticeMs); });
    // The speed becomes a lasting note in the status text rather than a timed message.
    connect(&tracks, &playback::TrackCommands::speedChanged, &frame,
            [&frame](int speed) { frame.SetStatusNote(QString::fromStdString(playback::SpeedText(speed))); });
    // New or removed tracks change which track commands can be used.
    connect(&tracks, &playback::TrackCommands::tracksChanged, &frame, &CMainFrame::UpdateCommandStates);
}

// Any nonzero setting counts as on.
void TrackWiring::ApplySettings() {
    controller_.Tracks().SetResumeEnabled(settings_.resumePlayback != 0);
    video_.Engine().HardwareDecoding = settings_.hardwareDecoding != 0;
    messages_.SetEnabled(settings_.videoMessages != 0);
}

}  // namespace player
