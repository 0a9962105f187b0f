// Where the presets manager's controls go for a client size: its resizing rules
// as plain arithmetic.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace formatdialogs {

constexpr QSize kManagerLeastSize(600, 400);
constexpr int kManagerMargin = 12;
constexpr int kManagerGripSize = 12;  // a press this close to the corner resizes

struct ManagerLayoutInput {
    QSize client;
    QRect tree;          // design places: left and top edges are kept
    QRect presetsLabel;
    QRect list;
    std::vector<QSize> buttons;  // the column, top to bottom; sizes are kept
    QSize close;
};

struct ManagerLayout {
    QRect tree, presetsLabel, list;
    std::vector<QRect> buttons;
    QRect close;
};

ManagerLayout ComputeManagerLayout(const ManagerLayoutInput& in);

}  // namespace formatdialogs
