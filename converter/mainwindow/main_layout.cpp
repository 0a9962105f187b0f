/*
 * Turns a client size and the controls' own sizes into rectangles, working inward from both edges.
 * The toolbars go across the top band first. Then come the bottom check boxes, which decide the
 * bottom band's height, and from the bottom upward the buttons, the check boxes, the folder row
 * and the format row. Last, the file list takes what is left. Each step anchors on the edge found
 * by the previous one, so the steps cannot be reordered.
 */
#include "converter/mainwindow/main_layout.h"

#include "converter/mainwindow/main_ids.h"

#include <algorithm>

namespace converter {

namespace {

// A rectangle of `size` whose bottom edge is the row `bottom` (exclusive).
QRect Above(int left, int bottom, const QSize& size) {
    // Example: a bottom of 271 with a height of 20 gives a top of 251, so the rectangle covers
    // rows 251 to 270.
    return QRect(left, bottom - size.height(), size.width(), size.height());
}

}  // namespace

LayoutResult ComputeMainLayout(const LayoutInput& in) {
    LayoutResult out;
    // Sizes below 400 by 280 are laid out as if at that minimum, so a smaller window clips the
    // layout instead of shrinking it.
    const int w = std::max(in.client.width(), kMinLayoutClient.width());
    const int h = std::max(in.client.height(), kMinLayoutClient.height());
    out.client = QRect(0, 0, w, h);
    auto& r = out.rects;

    // 1. Toolbars in the top band.
    const QRect options(w - 4 - in.optionsToolbar.width(), (kTopBandHeight - in.optionsToolbar.height()) / 2,
                        in.optionsToolbar.width(), in.optionsToolbar.height());
    r[kIdOptionsToolbar] = options;
    // The file toolbar spans from x 6 to 12 pixels left of the options toolbar. With w 400 and an
    // options bar 100 wide, the options bar starts at 296 and the file bar is 278 wide, never
    // below 0.
    r[kIdFileToolbar] = QRect(6, (kTopBandHeight - in.fileToolbarHeight) / 2,
                              std::max(0, options.left() - 12 - 6), in.fileToolbarHeight);

    // 2. The two lower check boxes, and the bottom band they decide.
    const QRect onTop = Above(in.checkLeft, h - 9, in.onTop);
    const QRect autoClose = Above(in.checkLeft, onTop.top() - 1, in.autoClose);
    r[kIdAlwaysOnTop] = onTop;
    r[kIdAutoClose] = autoClose;
    // Example: h 280 with both check boxes 20 high puts Keep on top at 251 and Auto close at 230,
    // so the band is 280 minus 222, which is 58, above the minimum of 52.
    out.bottomBand = std::max(kMinBottomBandHeight, h - (autoClose.top() - 8));
    const int bandTop = h - out.bottomBand;

    // 3. Close, Start and Stop, centred in the bottom band.
    const int buttonTop = bandTop + (out.bottomBand - in.closeButton.height()) / 2;
    const QRect close(w - 10 - in.closeButton.width(), buttonTop, in.closeButton.width(), in.closeButton.height());
    r[kIdClose] = close;
    const QRect start(close.left() - 6 - in.startButton.width(), buttonTop, in.startButton.width(),
                      in.startButton.height());
    r[kIdStart] = start;
    // Stop occupies the same place as Start.
    r[kIdStop] = start;

    // 4. Upwards from 5 pixels above the bottom band.
    int bottom = bandTop - 5;
    // The iTunes check box takes a row only when visible; otherwise Save to input sits directly on
    // the 5-pixel gap.
    if (in.iTunesVisible) {
        const QRect itunes = Above(in.checkLeft, bottom, in.autoAddToITunes);
        r[kIdAutoAddToITunes] = itunes;
        bottom = itunes.top();
    }
    const QRect saveToInput = Above(in.checkLeft, bottom, in.saveToInput);
    r[kIdSaveToInputFolders] = saveToInput;

    // 5. The output folder row.
    const int comboRight = w - (16 + in.settingsWidth);  // exclusive
    const QRect combo(in.comboLeft, saveToInput.top() - 4 - in.comboHeight,
                      std::max(0, comboRight - in.comboLeft), in.comboHeight);
    r[kIdOutputFolder] = combo;
    // The folder buttons sit one pixel above the combo's top.
    const int buttonsTop = combo.top() - 1;
    r[kIdOpenFolder] = QRect(w - 10 - in.openButton.width(), buttonsTop, in.openButton.width(),
                             in.openButton.height());
    // Browse starts at 10 + settingsWidth from the right edge, while the combo ends at 16 +
    // settingsWidth from it, leaving a 6-pixel gap after the combo.
    r[kIdBrowseFolder] = QRect(w - (10 + in.settingsWidth), buttonsTop, in.browseButton.width(),
                               in.browseButton.height());

    // 6. Its label.
    const QRect folderLabel = Above(in.folderLabelLeft, combo.top() - 2, in.folderLabel);
    r[kIdFolderLabel] = folderLabel;

    // 7. Format and preset lists with "Settings...".
    const int listsBottom = folderLabel.top() - 6;
    r[kIdFormatList] = Above(in.formatLeft, listsBottom, in.formatList);
    const QRect preset(in.presetLeft, listsBottom - in.presetHeight, std::max(0, comboRight - in.presetLeft),
                       in.presetHeight);
    r[kIdPresetList] = preset;
    // Settings aligns with the preset list's top and shares the 10-pixel right margin with Open.
    r[kIdFormatSettings] = QRect(w - 10 - in.settingsWidth, preset.top(), in.settingsWidth, in.settingsHeight);

    // 8. The format label.
    const QRect formatLabel = Above(in.formatLabelLeft, preset.top() - 2, in.formatLabel);
    r[kIdFormatLabel] = formatLabel;

    // 9. The file list fills the rest.
    r[kIdFileList] = QRect(0, kTopBandHeight, w, std::max(0, formatLabel.top() - 8 - kTopBandHeight));
    // The file list's height is clamped to 0 when the controls below fill the window.
    return out;
}

}  // namespace converter
