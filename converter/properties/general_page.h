// Page "General" of the properties sheet (dialog 110): the source and output
// paths and what the prober reported about each file. It changes nothing.
#pragma once

#include "converter/worker/convert_item.h"

#include <QWidget>

class QTreeWidget;

namespace properties {

class CConversionPage1 : public QWidget {
    Q_OBJECT
public:
    CConversionPage1(const converter::ConvertItem& item, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();

    const converter::ConvertItem& item_;
    bool filled_ = false;
    QTreeWidget* sourceInfo_ = nullptr;
    QTreeWidget* outputInfo_ = nullptr;
};

}  // namespace properties
