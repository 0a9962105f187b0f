// Helpers for driving the catalogue's dialogs offscreen.
#pragma once

#include "common/widgets/control_id.h"
#include "converter/catalog/format_catalog.h"
#include "converter/catalog/format_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace dialogtest {

template <typename T = QWidget>
T* Control(const QWidget* root, int id) {
    return qobject_cast<T*>(widgets::FindControl(root, id));
}

// The position of a format in the format lists (shown formats only), -1 if not shown.
inline int ListPosition(const catalog::FormatCatalog& catalog, const char* id) {
    const std::vector<catalog::FormatListEntry> entries = catalog::ListShownFormats(catalog);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].format && entries[i].format->identifier == id) return static_cast<int>(i);
    return -1;
}

inline int PresetPosition(const catalog::MediaFormat& format, const std::string& name) {
    for (std::size_t i = 0; i < format.presets.size(); ++i)
        if (format.presets[i]->settings.name == name) return static_cast<int>(i);
    return -1;
}

// Replaces the text of an editable list as a person types it, key by key.
inline void TypeInto(QComboBox* box, const QString& text) {
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
}

// Chooses an item of a list as a person does (the list's activated signal).
inline void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

}  // namespace dialogtest
