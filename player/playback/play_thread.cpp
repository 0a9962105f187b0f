/*
 * Runs the playback tool on its own thread and, once the tool returns, posts kMsgPlayThreadEnded
 * to the notify object.
 */
#include "play_thread.h"

#include "player/playback/playback_engine.h"
#include "platform/window_message.h"

namespace playback {

CPlayThread::CPlayThread(PlaybackEngine& engine, std::string commandLine, QObject* notify)
    : engine_(engine), commandLine_(std::move(commandLine)), notify_(notify) {
    setObjectName(QStringLiteral("CPlayThread"));
}

void CPlayThread::run() {
    engine_.RunTool(commandLine_);
    platform::PostWindowMessage(notify_, kMsgPlayThreadEnded);
}

}  // namespace playback
