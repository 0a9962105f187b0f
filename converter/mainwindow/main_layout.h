// Where the main window's controls go for a client size: the layout rules of
// the window as plain arithmetic, so they can be checked without widgets.
#pragma once

#include <QRect>
#include <QSize>

#include <map>

namespace converter {

constexpr int kTopBandHeight = 48;
constexpr int kMinBottomBandHeight = 52;
constexpr QSize kMinLayoutClient(400, 280);
constexpr int kSizeGripSize = 12;

// The controls' own sizes and their fixed left edges (from the dialog's design).
struct LayoutInput {
    QSize client;
    QSize optionsToolbar;
    int fileToolbarHeight = 0;
    int checkLeft = 10;          // left edge of the four check boxes
    QSize onTop, autoClose, autoAddToITunes, saveToInput;
    bool iTunesVisible = false;
    QSize closeButton, startButton;  // "Stop" has the size of "Start"
    int settingsWidth = 0;       // width of "Settings..."
    int settingsHeight = 0;
    int comboLeft = 10;
    int comboHeight = 0;
    QSize openButton, browseButton;
    int folderLabelLeft = 10;
    QSize folderLabel;
    int formatLeft = 10;
    QSize formatList;
    int presetLeft = 0;
    int presetHeight = 0;
    int formatLabelLeft = 10;
    QSize formatLabel;
};

struct LayoutResult {
    std::map<int, QRect> rects;  // by control number (toolbars by their bar numbers)
    int bottomBand = kMinBottomBandHeight;
    QRect client;                // the area laid out (at least 400 by 280)
};

LayoutResult ComputeMainLayout(const LayoutInput& in);

}  // namespace converter
