// "Conversion Properties": a sheet of two pages for one row's ConvertItem,
// "General" (what is known about the source and the output) and "Options"
// (cut range, volume and tracks). The item changes only when OK is pressed.
#pragma once

#include "converter/properties/track_options.h"
#include "converter/worker/convert_item.h"

#include <QDialog>

class QTabWidget;

namespace properties {

class CConversionPage1;
class CConversionPage2;

class CConversionSheet : public QDialog {
    Q_OBJECT
public:
    // The sheet refers to the item; it does not own it.
    // `target` tells the "Options" page what the output does with the source's tracks.
    CConversionSheet(converter::ConvertItem& item, QWidget* parent = nullptr, TargetTracks target = {});

    QTabWidget* Pages() const { return pages_; }
    CConversionPage1* GeneralPage() const { return general_; }
    CConversionPage2* OptionsPage() const { return options_; }

    // Runs the sheet for the item modally; OK has stored the changes when it returns.
    static void Open(converter::ConvertItem& item, QWidget* parent, TargetTracks target = {});

public slots:
    void accept() override;

private:
    QTabWidget* pages_ = nullptr;
    CConversionPage1* general_ = nullptr;
    CConversionPage2* options_ = nullptr;
};

}  // namespace properties
