// "Video/Audio Formats Settings" (dialog 504): the tree of groups and formats
// whose check boxes show or hide them, and the presets of the selected format
// with buttons to add, delete, edit, reorder and reset them and to choose the
// default. Changes go straight into the catalogue; however it is closed, the
// dialog ends with OK so that the main window refills its lists.
#pragma once

#include "converter/catalog/format_catalog.h"
#include "converter/formatdialogs/preset_work_list.h"

#include <QDialog>

#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace formatdialogs {

class PresetTableModel;

class PresetsManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PresetsManagerDialog(catalog::FormatCatalog& catalog, QWidget* parent = nullptr);
    ~PresetsManagerDialog() override;

    QTreeWidget* Tree() const { return tree_; }
    QTreeView* List() const { return list_; }
    const PresetWorkList& WorkList() const { return work_; }
    // The tree item of a group or format.
    QTreeWidgetItem* ItemOf(const catalog::CatalogItem* item) const;

    // Selected list positions, lowest first, and selecting exactly these.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);

    // Runs a button's action when its rule allows it, as a click does.
    void Press(int buttonId);
    // Moves the heart to a list item, as a click on its state image does.
    void MoveHeart(int row);
    // Evaluates every button's rule now.
    void UpdateButtons();

public slots:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Button {
        int id;
        ManagerButton kind;
        QPushButton* widget;
    };

    void CreateControls();
    void FillTree();
    void ApplyLayout();
    void SelectTreeItem(QTreeWidgetItem* current);
    catalog::MediaFormat* SelectedFormat() const;
    void Reload(const std::vector<int>& select);

    void OnAddPreset();
    void OnDelete();
    void OnEdit();
    void OnDefault();
    void OnMove(bool up);
    void OnReset();
    void OnResetAll();

    catalog::FormatCatalog& catalog_;
    PresetWorkList work_;
    bool closed_ = false;
    std::map<QTreeWidgetItem*, catalog::CatalogItem*> treeItems_;

    QLabel* formatsLabel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* presetsLabel_ = nullptr;
    QTreeView* list_ = nullptr;
    PresetTableModel* model_ = nullptr;
    std::vector<Button> buttons_;
    QPushButton* close_ = nullptr;
};

}  // namespace formatdialogs
