// The converter's About box (dialog 500).
#pragma once

#include "common/widgets/about_box.h"

namespace converter {

constexpr int kAboutDialogId = 500;

class AboutBox : public widgets::AboutBox {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

// The "mailto:%s?subject=%s" link of "Email Us", subject "About %s %s".
QString EmailUsLink();

}  // namespace converter
