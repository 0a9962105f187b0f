// The threads that work on the playlist's entries (the loader that admits
// pending paths, the thumbnail extractors), as the playlist operations see them.
#pragma once

namespace playlist {

class PlaylistWorkers {
public:
    virtual ~PlaylistWorkers() = default;
    // Returns once every worker has ended and no result of theirs is pending.
    virtual void StopWorkers() = 0;
    // Starts the loader (it ends by itself when there is nothing to do).
    virtual void StartLoader() = 0;
};

}  // namespace playlist
