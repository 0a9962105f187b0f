// Which media paths the tool opens: local files and network streams. libmpv
// also understands internal schemes (file descriptors, memory, filter graphs,
// edit lists) that a playlist entry must not be able to reach.
#pragma once

#include <string>

namespace quenby {

// True for a plain path or a URL with an allowed network scheme (http, https, ...).
bool IsPlayableSource(const std::string& media);

}  // namespace quenby
