/*
 * Answers queries about the last reported track list: the tracks of one kind in order, the
 * selected id of a kind, what the next-track keys choose, and the text a track is shown by. Each
 * query filters or scans the list anew, so nothing is cached between Assign calls.
 */
#include "player/playback/track_list.h"

#include <QLocale>
#include <QString>

#include <algorithm>

namespace playback {

std::vector<TrackRecord> TrackList::Of(uint8_t kind) const {
    std::vector<TrackRecord> out;
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(out),
                 [kind](const TrackRecord& t) { return t.kind == kind; });
    return out;
}

int TrackList::SelectedId(uint8_t kind) const {
    for (const TrackRecord& t : tracks_)
        if (t.kind == kind && t.selected())
            return t.id;
    // 0 when no track of this kind is selected.
    return 0;
}

int TrackList::NextAudioId() const {
    const std::vector<TrackRecord> audio = Of(kTrackAudio);
    if (audio.empty())
        return 0;
    const int selected = SelectedId(kTrackAudio);
    const auto at = std::find_if(audio.begin(), audio.end(), [selected](const TrackRecord& t) { return t.id == selected; });
    // Wraps to the first track after the last, and also when no audio track is selected: with ids
    // 1, 2, 3 and 3 selected, the next is 1.
    return at == audio.end() || at + 1 == audio.end() ? audio.front().id : (at + 1)->id;
}

int TrackList::NextSubtitleId() const {
    const std::vector<TrackRecord> subtitles = Of(kTrackSubtitle);
    const int selected = SelectedId(kTrackSubtitle);
    if (subtitles.empty())
        return 0;
    // With subtitles off, next is the first track; after the last it is 0, meaning off.
    if (selected == 0)
        return subtitles.front().id;
    const auto at =
        std::find_if(subtitles.begin(), subtitles.end(), [selected](const TrackRecord& t) { return t.id == selected; });
    return at == subtitles.end() || at + 1 == subtitles.end() ? 0 : (at + 1)->id;
}

std::string TrackList::LanguageName(const std::string& code) {
    // "und" counts as no language, so the label falls back to the title or the number.
    if (code.empty() || code == "und")
        return {};
    const QLocale::Language language = QLocale::codeToLanguage(QString::fromStdString(code));
    // Codes Qt does not recognise are shown as written.
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToString(language).toStdString();
}

std::string TrackList::Label(const TrackRecord& track, int number) {
    const std::string language = LanguageName(track.language);
    // A title equal to the language name is not repeated.
    if (!language.empty() && !track.title.empty() && track.title != language)
        return language + " - " + track.title;
    if (!language.empty())
        return language;
    if (!track.title.empty())
        return track.title;
    return "Track " + std::to_string(number);
}

}  // namespace playback
