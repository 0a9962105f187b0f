// Bitmap 201: the 16 x 16 picture beside the menu item.
#pragma once

#include "platform/shell_ext.h"

namespace shellext {

const platform::MenuBitmap& MenuBitmap201();

}  // namespace shellext
