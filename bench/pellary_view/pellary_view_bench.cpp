// A playlist of probed entries with thumbnails in the playlist view, as the
// program shows it: entries made directly (bits 24, 25 and 17 set, Artwork a
// small JPEG in the temporary folder), the view shown in its grid style, then
// scrolled a screen at a time so that every step paints new cells whose
// pictures come from the thumbnail store. Reports the process's resident
// memory (goal: at most 200 MB) and the median and worst paint of a step
// (goals: 8 ms and 16 ms).
#include "player/app/player_settings.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_model.h"
#include "player/playlist/playlist_threads.h"
#include "player/playlist/thumbnail_store.h"
#include "player/views/model_playlist.h"
#include "player/views/playlist_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// One small picture for every entry, each a little different.
void WriteThumbnails(const std::filesystem::path& folder, int count, QSize size) {
    for (int i = 0; i < count; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter painter(&image);
        painter.fillRect(QRect(i % size.width(), 0, 20, size.height()), Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        painter.end();
        const std::string path = (folder / ("thumb " + std::to_string(i) + ".jpg")).string();
        if (!image.save(QString::fromStdString(path), "JPG", 80)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 100;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pellary_view_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    player::PlayerSettings settings;
    const QSize thumb(settings.thumbnailWidth, settings.thumbnailHeight);
    WriteThumbnails(folder, entries, thumb);

    playlist::PlaylistModel model;
    playlist::PlaylistDocument document(model);
    playlist::ThumbnailStore thumbnails;
    thumbnails.Configure(folder.string(), thumb);
    playlist::PlaylistThreads threads(document, thumbnails);
    player::ModelPlaylist marks(model);
    std::vector<playlist::PlaylistItem> items;
    items.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        playlist::PlaylistItem item;
        item.flags = playlist::kItemHasVideo | playlist::kItemHasAudio | playlist::kItemMediaRead |
                     playlist::kItemArtworkResolved | playlist::kItemPictureLoaded;
        const std::string name = "Holiday 2019 - clip " + std::to_string(i);
        item.file = "/home/someone/Videos/Trips/Summer & Sea/" + name + ".mp4";
        item.title = name;
        item.duration = 60'000'000LL + i * 1'000'000LL;
        item.artwork = "thumb " + std::to_string(i) + ".jpg";
        items.push_back(std::move(item));
    }
    model.AppendAll(std::move(items));

    auto* view = new player::CPlaylistView(document, threads, thumbnails, marks, settings);
    view->resize(1024, 720);
    view->show();
    QApplication::processEvents();
    view->viewport()->repaint();

    QScrollBar* bar = view->verticalScrollBar();
    std::vector<double> times;
    int painted = 0;
    for (int step = 0; step < steps; ++step) {
        bar->setValue((bar->value() + bar->pageStep()) % std::max(1, bar->maximum()));
        const auto start = std::chrono::steady_clock::now();
        view->viewport()->repaint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        painted += view->LastPaintedCells();
        QApplication::processEvents();
    }
    const long residentKb = ResidentKb();
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2], worst = times.back();
    std::printf("entries %d, %d columns, %d scroll steps of one screen, %.1f cells painted a step\n", entries,
                view->Columns(), steps, double(painted) / steps);
    std::printf("paint of one screen: median %.2f ms (goal <= 8), worst %.2f ms (goal <= 16)\n", median, worst);
    std::printf("resident memory: %.1f MB (goal <= 200)\n", residentKb / 1024.0);
    delete view;
    // The store's own loading is part of what is measured; say whether it had pictures to give.
    const int withPicture = std::count_if(model.Entries().begin(), model.Entries().begin() + std::min(entries, 50),
                                          [&](const playlist::PlaylistItem& item) {
                                              return !thumbnails.Picture(item).isNull();
                                          });
    std::printf("pictures: %d of the first %d entries have one from the thumbnail store\n", withPicture,
                std::min(entries, 50));
    std::filesystem::remove_all(folder);
    return median <= 8 && worst <= 16 && residentKb <= 200 * 1024 ? 0 : 1;
}
