// The four small icons of the associable types (resources 100 to 103, shown
// for Icon 2 to 5: video, 3, audio, playlist), drawn here.
#pragma once

#include <QIcon>

namespace player {

QIcon FileTypeIcon(int icon);  // null for values outside 2..5

}  // namespace player
