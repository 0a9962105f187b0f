// Dialog 527: a newer version is available, with its version, what is new, a
// link to the product page and "Download New Version".
#pragma once

#include "common/update/update_prompts.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;

namespace update {

class CNewVersionDialog : public QDialog {
    Q_OBJECT
public:
    // `openAddress` opens the product page for the two links.
    CNewVersionDialog(const NewVersionOffer& offer, bool autoCheck, std::function<void(const std::string&)> openAddress,
                      QWidget* parent = nullptr);
    bool AutoCheck() const;

private:
    QCheckBox* autoCheck_ = nullptr;
};

}  // namespace update
