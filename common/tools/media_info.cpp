/*
 * Fills a MediaInfo from the prober's XML, read through tinyxml2 from a file or from memory, and
 * then answers questions about its streams. ReadDocument takes the first MediaInfo element under
 * the MediaInfos root and reads attributes for the file, each Stream child, the Meta block and the
 * Chapters. tinyxml2's Query calls leave a field untouched when the attribute is missing or does
 * not parse, so the target must start in its reset state. ClassifyStreams must run after reading
 * to fill the index lists and flags that FirstVideoStream, FirstAudioStream and HasOnlyAudio rely
 * on.
 */
#include "media_info.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace tools {
namespace {

using tinyxml2::XMLElement;

void ReadText(const XMLElement* element, const char* name, std::string& field) {
    // A missing attribute leaves the field as it was; a present but empty one sets it empty.
    if (const char* value = element->Attribute(name))
        field = value;
}

void ReadChildText(const XMLElement* parent, const char* name, std::string& field) {
    const XMLElement* child = parent->FirstChildElement(name);
    if (!child)
        return;
    const char* text = child->GetText();
    // A present child with no text sets the field empty, while an absent child leaves it
    // unchanged.
    field = text ? text : "";
}

// Two numbers around a separator ("640x480", "16/9"), each read on its own; a
// missing second number gives 0, a number that does not parse is left alone.
void ReadPair(const XMLElement* element, const char* name, char separator, int32_t& first, int32_t& second) {
    const char* value = element->Attribute(name);
    if (!value)
        return;
    // Only the first separator splits: "16/9" gives head "16" and the rest "9".
    const char* split = std::strchr(value, separator);
    const std::string head = split ? std::string(value, split) : std::string(value);
    int number = 0;
    if (tinyxml2::XMLUtil::ToInt(head.c_str(), &number))
        first = number;
    // "640x" sets first to 640 and second to 0, the same as "640" with no separator.
    if (!split || split[1] == '\0') {
        second = 0;
        return;
    }
    if (tinyxml2::XMLUtil::ToInt(split + 1, &number))
        second = number;
}

void ReadStream(const XMLElement* element, MediaStream& stream) {
    // Type is read first because the video and audio attributes below depend on it; a missing Type
    // keeps 0, which is the video type.
    element->QueryIntAttribute("Type", &stream.type);
    element->QueryIntAttribute("Codec", &stream.codec);
    element->QueryUnsignedAttribute("Flags", &stream.flags);
    ReadText(element, "Format", stream.format);
    element->QueryInt64Attribute("StartTime", &stream.startTime);
    element->QueryInt64Attribute("Duration", &stream.duration);
    element->QueryInt64Attribute("Frames", &stream.frames);
    if (stream.type == kStreamTypeVideo) {
        ReadPair(element, "Resolution", 'x', stream.width, stream.height);
        ReadPair(element, "Aspect", '/', stream.aspectNum, stream.aspectDen);
        ReadPair(element, "FrameRate", '/', stream.frameRateNum, stream.frameRateDen);
        element->QueryIntAttribute("BitRate", &stream.bitRate);
        // Only quarter turns are orientations; anything else leaves the picture as stored.
        int rotation = 0;
        // A value such as 45, or one that does not parse, keeps the stream's earlier rotation, 0
        // for a fresh stream.
        if (element->QueryIntAttribute("Rotation", &rotation) == tinyxml2::XML_SUCCESS &&
            (rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270))
            stream.rotation = rotation;
        element->QueryBoolAttribute("Mirrored", &stream.mirrored);
    } else if (stream.type == kStreamTypeAudio) {
        element->QueryIntAttribute("Channels", &stream.channels);
        element->QueryIntAttribute("SampleRate", &stream.sampleRate);
        element->QueryIntAttribute("BitRate", &stream.bitRate);
    }
    // Language and Title are read for every stream type.
    ReadText(element, "Language", stream.language);
    ReadText(element, "Title", stream.title);
}

void ReadChapters(const XMLElement* chapters, MediaInfo& info) {
    // Chapters are appended in document order; a chapter missing Start or End keeps 0 there.
    for (const XMLElement* c = chapters->FirstChildElement("Chapter"); c; c = c->NextSiblingElement("Chapter")) {
        MediaChapter chapter;
        c->QueryInt64Attribute("Start", &chapter.start);
        c->QueryInt64Attribute("End", &chapter.end);
        ReadText(c, "Title", chapter.title);
        info.chapters.push_back(std::move(chapter));
    }
}

int ReadDocument(const tinyxml2::XMLDocument& document, MediaInfo& info) {
    const XMLElement* root = document.FirstChildElement("MediaInfos");
    if (!root)
        return -1;
    // Only the first MediaInfo element is read; any later ones are ignored.
    const XMLElement* element = root->FirstChildElement("MediaInfo");
    if (!element)
        return -1;
    element->QueryUnsignedAttribute("Flags", &info.flags);
    ReadText(element, "Format", info.format);
    element->QueryInt64Attribute("Size", &info.size);
    element->QueryInt64Attribute("StartTime", &info.startTime);
    element->QueryInt64Attribute("Duration", &info.duration);
    element->QueryIntAttribute("BitRate", &info.bitRate);
    // StreamCount is stored as written and is not checked against the number of Stream children.
    element->QueryIntAttribute("StreamCount", &info.streamCount);

    for (const XMLElement* s = element->FirstChildElement("Stream"); s; s = s->NextSiblingElement("Stream")) {
        MediaStream stream;
        ReadStream(s, stream);
        info.streams.push_back(std::move(stream));
    }

    if (const XMLElement* meta = element->FirstChildElement("Meta")) {
        meta->QueryIntAttribute("Year", &info.year);
        meta->QueryIntAttribute("Track", &info.track);
        ReadChildText(meta, "Title", info.title);
        ReadChildText(meta, "Author", info.author);
        ReadChildText(meta, "Copyright", info.copyright);
        ReadChildText(meta, "Comment", info.comment);
        ReadChildText(meta, "Album", info.album);
        ReadChildText(meta, "Genre", info.genre);
    }
    if (const XMLElement* chapters = element->FirstChildElement("Chapters"))
        ReadChapters(chapters, info);
    return 0;
}

// Codec numbers of single pictures; the prober writes them (see its codec table).
constexpr int32_t kStillPictureCodecs[] = {8, 9, 10, 12, 55, 63, 64, 65, 66, 67, 68, 80, 90, 95, 98, 99, 111};

}  // namespace

int ReadMediaInfos(const std::string& xmlPath, MediaInfo& info) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS)
        return -1;
    return ReadDocument(document, info);
}

int ReadMediaInfosText(const std::string& xmlText, MediaInfo& info) {
    tinyxml2::XMLDocument document;
    // The length is passed, so the whole string is parsed without relying on a terminating null.
    if (document.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS)
        return -1;
    return ReadDocument(document, info);
}

void ClassifyStreams(MediaInfo& info) {
    // The lists and first indexes are reset on each call, so calling again does not duplicate
    // entries; the flag bits are only ever set here, never cleared.
    info.videoStreams.clear();
    info.audioStreams.clear();
    info.firstVideoStream = -1;
    info.firstAudioStream = -1;
    for (size_t i = 0; i < info.streams.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        if (info.streams[i].type == kStreamTypeVideo) {
            info.videoStreams.push_back(index);
            if (info.firstVideoStream < 0)
                info.firstVideoStream = index;
            info.flags |= kMediaHasVideo;
        } else if (info.streams[i].type == kStreamTypeAudio) {
            info.audioStreams.push_back(index);
            if (info.firstAudioStream < 0)
                info.firstAudioStream = index;
            info.flags |= kMediaHasAudio;
        } else if (info.streams[i].type == kStreamTypeCoverPicture) {
            info.flags |= kMediaHasCover;
        }
    }
}

static const MediaStream* StreamAt(const MediaInfo& info, int32_t index) {
    // A -1 or out-of-range index gives nullptr instead of reading past the stream list.
    if (index < 0 || static_cast<size_t>(index) >= info.streams.size())
        return nullptr;
    return &info.streams[static_cast<size_t>(index)];
}

const MediaStream* FirstVideoStream(const MediaInfo& info) { return StreamAt(info, info.firstVideoStream); }

const MediaStream* FirstAudioStream(const MediaInfo& info) { return StreamAt(info, info.firstAudioStream); }

bool HasOnlyAudio(const MediaInfo& info) { return info.videoStreams.empty() && !info.audioStreams.empty(); }

bool IsStillPictureCodec(int32_t codec) {
    // A linear search of the table; any codec not listed gives false.
    return std::find(std::begin(kStillPictureCodecs), std::end(kStillPictureCodecs), codec) !=
           std::end(kStillPictureCodecs);
}

bool IsSingleStillPicture(const MediaInfo& info) {
    // StreamCount must say exactly 1 and at least one stream must have been read; the first
    // stream's codec then decides, so a missing StreamCount (0) never counts.
    return info.streamCount == 1 && !info.streams.empty() && IsStillPictureCodec(info.streams.front().codec);
}

}  // namespace tools
