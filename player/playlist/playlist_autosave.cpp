/*
 * Funnels the model's row and data change signals into one delayed call of the save callback: the
 * first change starts a single-shot timer, and either its timeout or a Flush while it runs calls
 * Save once.
 */
#include "player/playlist/playlist_autosave.h"

#include "player/playlist/playlist_model.h"

namespace playlist {

PlaylistAutoSave::PlaylistAutoSave(PlaylistModel& model, std::function<void()> save, int delayMs, QObject* parent)
    : QObject(parent), save_(std::move(save)) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &PlaylistAutoSave::Save);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &PlaylistAutoSave::Changed);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &PlaylistAutoSave::Changed);
    connect(&model, &QAbstractItemModel::rowsMoved, this, &PlaylistAutoSave::Changed);
    connect(&model, &QAbstractItemModel::modelReset, this, &PlaylistAutoSave::Changed);
    connect(&model, &QAbstractItemModel::dataChanged, this, &PlaylistAutoSave::Changed);
}

void PlaylistAutoSave::Changed() {
    // Not restarted by later changes: a steady stream of them still saves every few seconds.
    if (!timer_.isActive())
        timer_.start();
}

void PlaylistAutoSave::Flush() {
    if (timer_.isActive())
        Save();
}

// Stopping the timer first makes Pending false from here on, so a Flush during or after this save
// does not write again; an empty callback saves nothing.
void PlaylistAutoSave::Save() {
    timer_.stop();
    if (save_)
        save_();
}

}  // namespace playlist
