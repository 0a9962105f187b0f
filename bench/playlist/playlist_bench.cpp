// Loading a ".play" file of already probed entries (bits 24 and 25 set) into
// the playlist model, against tinyxml2 alone reading and parsing the same
// file. Runs alternate (model, tinyxml2, model, ...) and the median of the
// per-pair ratios is reported (goal: at most 1.5), with the heap the model's
// entries take. A second ratio counts tinyxml2's freeing of its document too,
// which the model's load cannot leave out.
#include "player/playlist/playlist_document.h"
#include "common/playlist/playlist_format.h"

#include <tinyxml2.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

double Ms(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

size_t HeapInUse() { return mallinfo2().uordblks; }

std::string MakePlaylist(const std::string& folder, int entries) {
    playlist::PlaylistData data;
    for (int i = 0; i < entries; ++i) {
        playlist::PlaylistItem item;
        item.flags = playlist::kItemHasVideo | playlist::kItemHasAudio | playlist::kItemMediaRead |
                     playlist::kItemArtworkResolved;
        const std::string name = "Holiday 2019 - clip " + std::to_string(i);
        item.file = "/home/someone/Videos/Trips/Summer & Sea/" + name + ".mp4";
        item.duration = 60'000'000LL + i * 1'000LL;
        item.title = name;
        item.artwork = name + ".jpg";
        data.Add(std::move(item));
    }
    const std::string path = folder + "/bench.play";
    if (playlist::PlayPlaylistFormat().Write(path, data) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 21;
    const std::string folder = (std::filesystem::temp_directory_path() / "playlist_bench").string();
    std::filesystem::create_directories(folder);
    const std::string path = MakePlaylist(folder, entries);

    std::vector<double> ratios, freeRatios, modelTimes, xmlTimes;
    size_t modelHeap = 0;
    for (int run = 0; run < pairs + 1; ++run) {  // the first pair warms the caches and is not counted
        playlist::PlaylistModel model;
        playlist::PlaylistDocument document(model);
        const size_t before = HeapInUse();
        auto start = std::chrono::steady_clock::now();
        const int loaded = document.LoadPlaylist(path, false, false);
        const double modelMs = Ms(start);
        modelHeap = HeapInUse() - before;
        if (loaded != entries) {
            std::fprintf(stderr, "loaded %d of %d entries\n", loaded, entries);
            return 1;
        }

        start = std::chrono::steady_clock::now();
        auto doc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        if (doc->LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
            return 1;
        const double xmlMs = Ms(start);
        doc.reset();
        const double xmlFreeMs = Ms(start);
        if (run == 0)
            continue;
        modelTimes.push_back(modelMs);
        xmlTimes.push_back(xmlMs);
        ratios.push_back(modelMs / xmlMs);
        freeRatios.push_back(modelMs / xmlFreeMs);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("entries: %d, file: %.1f MB\n", entries,
                static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0));
    std::printf("model load: %.2f ms, tinyxml2 parse: %.2f ms (medians)\n", median(modelTimes), median(xmlTimes));
    std::printf("ratio model/tinyxml2: %.2f (median of %d pairs; goal <= 1.5)\n", median(ratios), pairs);
    std::printf("ratio model/(tinyxml2 parse and free): %.2f\n", median(freeRatios));
    std::printf("model heap: %.1f MB, %.0f bytes per entry\n", static_cast<double>(modelHeap) / (1024.0 * 1024.0),
                static_cast<double>(modelHeap) / entries);
    std::filesystem::remove_all(folder);
    return 0;
}
