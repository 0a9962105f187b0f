/*
 * Shows one item's conversion properties as a modal dialog with General and Options tabs, both
 * built on the item passed in. On OK, accept calls only the Options page's Apply before closing;
 * Cancel skips that call.
 */
#include "converter/properties/conversion_sheet.h"

#include "converter/properties/general_page.h"
#include "converter/properties/options_page.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace properties {

CConversionSheet::CConversionSheet(converter::ConvertItem& item, QWidget* parent, TargetTracks target)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Conversion Properties"));
    setObjectName(QStringLiteral("conversionSheet"));
    // The application's normal font, not the window's bold or large ones.
    setFont(QApplication::font());
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    general_ = new CConversionPage1(item, pages_);
    // The target tracks reach only the Options page.
    options_ = new CConversionPage2(item, target, pages_);
    pages_->addTab(general_, QStringLiteral("General"));
    pages_->addTab(options_, QStringLiteral("Options"));
    layout->addWidget(pages_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 600);
}

void CConversionSheet::accept() {
    options_->Apply();
    QDialog::accept();
}

void CConversionSheet::Open(converter::ConvertItem& item, QWidget* parent, TargetTracks target) {
    CConversionSheet sheet(item, parent, target);
    // The sheet is stack-owned and exec's result is not returned, so callers see only what Apply
    // wrote into the item.
    sheet.exec();
}

}  // namespace properties
