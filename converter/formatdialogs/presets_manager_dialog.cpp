/*
 * Runs the presets manager: a tree of format groups and formats with visibility check boxes, the
 * chosen format's presets, and a column of buttons. Choosing a tree item stores the current
 * PresetWorkList into its format and loads the next. Every button goes through Press, which checks
 * ButtonEnabled again before acting. Closing writes the work list and the check boxes into the
 * catalog and always ends as Accepted. Controls are placed by hand through ComputeManagerLayout on
 * each resize, and a press on the dialog body moves or resizes the window.
 */
#include "converter/formatdialogs/presets_manager_dialog.h"

#include "common/widgets/control_id.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/manager_layout.h"
#include "converter/formatdialogs/preset_dialog.h"
#include "converter/formatdialogs/preset_table_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace formatdialogs {

namespace {

// These are the starting column widths. The last section does not stretch, so Settings can be
// wider than the view and scroll.
constexpr int kNameWidth = 140;
constexpr int kSettingsWidth = 820;

struct ButtonRow {
    int id;
    const char* text;
    ManagerButton kind;
};

// This order is the column's order from top to bottom and also the order of buttons_, which
// ApplyLayout pairs with out.buttons.
constexpr ButtonRow kButtons[] = {
    {kIdAddPreset, "Add Preset", ManagerButton::AddPreset}, {kIdDeletePreset, "Delete", ManagerButton::Delete},
    {kIdEditPreset, "Edit", ManagerButton::Edit},           {kIdDefaultPreset, "Default", ManagerButton::Default},
    {kIdMoveUp, "Move Up", ManagerButton::MoveUp},          {kIdMoveDown, "Move Down", ManagerButton::MoveDown},
    {kIdReset, "Reset", ManagerButton::Reset},              {kIdResetAll, "Reset All", ManagerButton::ResetAll},
};

// The presets list: a click on an item's state image or the space bar moves the
// heart; texts cut off by their column show in full as a tip.
class PresetListView : public QTreeView {
public:
    PresetListView(QWidget* parent, std::function<void(int)> moveHeart)
        : QTreeView(parent), moveHeart_(std::move(moveHeart)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        // The clicked index is found first, and the base handler still runs so the click also
        // selects the row. The heart moves only for left clicks in the name cell's icon area plus
        // 6 pixels; with 16-pixel icons and a cell at x 0, that means x below 22.
        QTreeView::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && index.isValid() && index.column() == PresetTableModel::kNameColumn &&
            event->position().x() < visualRect(index).left() + iconSize().width() + 6)
            moveHeart_(index.row());
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
            const QModelIndexList rows = selectionModel()->selectedRows();
            if (!rows.isEmpty()) {
                const QModelIndex current = currentIndex();
                // Plain Space moves the heart to the current row if it is selected, else to the
                // lowest selected row. The key is consumed even with nothing selected.
                moveHeart_(current.isValid() && selectionModel()->isRowSelected(current.row())
                               ? current.row()
                               : std::min_element(rows.begin(), rows.end())->row());
            }
            return;
        }
        QTreeView::keyPressEvent(event);
    }

    bool viewportEvent(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data().toString();
        const QRect cell = visualRect(index);
        // The room is the cell width minus the icon and padding in the name column, or minus
        // padding alone in the other column. Example: 140 minus 24 leaves 116 pixels. Only wider
        // texts get a tip, bound to the cell's rectangle, and the event is always consumed.
        const int room = cell.width() - (index.column() == PresetTableModel::kNameColumn ? iconSize().width() + 8 : 8);
        if (index.isValid() && fontMetrics().horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }

private:
    std::function<void(int)> moveHeart_;
};

}  // namespace

PresetsManagerDialog::PresetsManagerDialog(catalog::FormatCatalog& catalog, QWidget* parent)
    : QDialog(parent), catalog_(catalog) {
    setWindowTitle(QStringLiteral("Video/Audio Formats Settings"));
    widgets::SetControlId(this, kPresetsManagerDialogId);
    setSizeGripEnabled(true);
    // This matches the layout's least size. Both the grip and the corner check in mousePressEvent
    // resize the window.
    setMinimumSize(kManagerLeastSize);
    CreateControls();
    FillTree();
    // No layout manager is installed, so controls get their places only from ApplyLayout in
    // resizeEvent.
    resize(860, 480);
    UpdateButtons();
}

PresetsManagerDialog::~PresetsManagerDialog() {
    // The list's model reads the work list, which goes before the child widgets do.
    list_->setModel(nullptr);
}

void PresetsManagerDialog::CreateControls() {
    formatsLabel_ = new QLabel(QStringLiteral("Formats:"), this);
    widgets::SetControlId(formatsLabel_, kIdFormatsLabel);
    tree_ = new QTreeWidget(this);
    widgets::SetControlId(tree_, kIdFormatTree);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    presetsLabel_ = new QLabel(QStringLiteral("Presets:"), this);
    widgets::SetControlId(presetsLabel_, kIdPresetsLabel);

    // The view calls back into MoveHeart for icon clicks and the space bar.
    list_ = new PresetListView(this, [this](int row) { MoveHeart(row); });
    widgets::SetControlId(list_, kIdPresets);
    // The model keeps a reference to work_, so it shows every Load and edit once Reload or
    // PresetEdited is called.
    model_ = new PresetTableModel(work_, this);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setIconSize(QSize(16, 16));
    // Sorting stays off because view rows are used directly as work-list positions.
    list_->setSortingEnabled(false);
    list_->header()->setSectionsMovable(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->resizeSection(PresetTableModel::kNameColumn, kNameWidth);
    list_->header()->resizeSection(PresetTableModel::kSettingsColumn, kSettingsWidth);
    // A double-click goes through Press like the Edit button, so it does nothing while Edit is
    // disabled.
    connect(list_, &QTreeView::doubleClicked, this, [this] { Press(kIdEditPreset); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PresetsManagerDialog::UpdateButtons);

    for (const ButtonRow& row : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(row.text), this);
        widgets::SetControlId(button, row.id);
        // None of the column's buttons is auto-default, so Enter reaches Close, the default
        // button.
        button->setAutoDefault(false);
        const int id = row.id;
        connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
        buttons_.push_back({row.id, row.kind, button});
    }
    close_ = new QPushButton(QStringLiteral("Close"), this);
    widgets::SetControlId(close_, kIdOk);
    close_->setDefault(true);
    // accept leads to done, where the results are stored.
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    // Tips are attached by control id, and ids with no control are skipped.
    for (const ControlTip& tip : kManagerTips)
        if (QWidget* control = widgets::FindControl(this, tip.id)) control->setToolTip(QString::fromUtf8(tip.text));

    // setCurrentItem in FillTree reaches SelectTreeItem through this signal, which loads the first
    // format.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { SelectTreeItem(current); });
}

void PresetsManagerDialog::FillTree() {
    QFont bold = tree_->font();
    bold.setBold(true);
    for (const auto& group : catalog_.groups) {
        auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(group->displayName)});
        root->setFont(0, bold);
        // Groups and formats both get a check box that shows the inverse of their hidden flag; the
        // boxes are only read back in done.
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
        root->setCheckState(0, group->IsHidden() ? Qt::Unchecked : Qt::Checked);
        // done and SelectedFormat rely on treeItems_ covering every tree item.
        treeItems_[root] = group.get();
        for (const auto& format : group->formats) {
            auto* item = new QTreeWidgetItem(
                root, {QString::fromStdString(format->displayName + " (" + format->extension + ")")});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, format->IsHidden() ? Qt::Unchecked : Qt::Checked);
            treeItems_[item] = format.get();
        }
    }
    tree_->expandAll();
    QTreeWidgetItem* first = tree_->topLevelItem(0);
    // With no groups, SelectTreeItem runs directly and leaves an empty, disabled list.
    if (!first) return SelectTreeItem(nullptr);
    tree_->scrollToItem(first);
    // The first group's first format is preferred. A group without formats is selected itself,
    // which gives an empty, disabled list.
    QTreeWidgetItem* child = first->childCount() > 0 ? first->child(0) : first;
    tree_->setCurrentItem(child);
}

QTreeWidgetItem* PresetsManagerDialog::ItemOf(const catalog::CatalogItem* item) const {
    // This searches the map by value and returns null when the catalog object has no tree item.
    for (const auto& [treeItem, object] : treeItems_)
        if (object == item) return treeItem;
    return nullptr;
}

catalog::MediaFormat* PresetsManagerDialog::SelectedFormat() const {
    const auto found = treeItems_.find(tree_->currentItem());
    // A group, an unknown item or no current item gives null, which disables the list and every
    // button but Reset All.
    if (found == treeItems_.end() || found->second->IsGroup()) return nullptr;
    return static_cast<catalog::MediaFormat*>(found->second);
}

void PresetsManagerDialog::SelectTreeItem(QTreeWidgetItem*) {
    // Store comes first, so the previous format gets its edits before Load replaces the list. With
    // no previous format, Store does nothing.
    work_.Store();
    work_.Load(SelectedFormat());
    list_->setEnabled(work_.Format() != nullptr);
    Reload({});
}

void PresetsManagerDialog::Reload(const std::vector<int>& select) {
    model_->Reload();
    SelectRows(select);
    UpdateButtons();
}

std::vector<int> PresetsManagerDialog::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
    // The rows are sorted so the first element is the lowest row, as ButtonEnabled and the work
    // list expect, whatever order the selection model reports.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PresetsManagerDialog::SelectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < model_->rowCount())
            selection.select(model_->index(row, 0), model_->index(row, PresetTableModel::kColumnCount - 1));
    // ClearAndSelect replaces the old selection. Out-of-range rows are dropped, and an empty list
    // clears the selection.
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty() && rows.front() >= 0 && rows.front() < model_->rowCount())
        list_->selectionModel()->setCurrentIndex(model_->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

void PresetsManagerDialog::UpdateButtons() {
    ManagerState state;
    state.formatSelected = work_.Format() != nullptr;
    state.selected = SelectedRows();
    state.count = work_.Count();
    // Only the first selected preset is checked for use, so Delete's state follows that preset
    // alone.
    state.firstSelectedInUse = !state.selected.empty() && work_.At(state.selected.front())->InUse();
    for (const Button& button : buttons_) button.widget->setEnabled(ButtonEnabled(button.kind, state));
}

void PresetsManagerDialog::Press(int buttonId) {
    // States are refreshed first because a double-click reaches here without a button click. A
    // disabled button's action is skipped.
    UpdateButtons();
    const auto button = std::find_if(buttons_.begin(), buttons_.end(), [buttonId](const Button& b) { return b.id == buttonId; });
    if (button == buttons_.end() || !button->widget->isEnabled()) return;
    switch (button->kind) {
    case ManagerButton::AddPreset: OnAddPreset(); break;
    case ManagerButton::Delete: OnDelete(); break;
    case ManagerButton::Edit: OnEdit(); break;
    case ManagerButton::Default: OnDefault(); break;
    case ManagerButton::MoveUp: OnMove(true); break;
    case ManagerButton::MoveDown: OnMove(false); break;
    case ManagerButton::Reset: OnReset(); break;
    case ManagerButton::ResetAll: OnResetAll(); break;
    }
    // States are refreshed again because the action may have changed the selection, the count or
    // the format.
    UpdateButtons();
}

void PresetsManagerDialog::MoveHeart(int row) {
    if (row < 0 || row >= work_.Count()) return;
    work_.SetDefault(row);
    // Only the new heart's row is signalled; the viewport repaint covers the row that lost it.
    model_->PresetEdited(row);
    list_->viewport()->update();
}

void PresetsManagerDialog::OnAddPreset() {
    const std::vector<int> selected = SelectedRows();
    catalog::PresetPtr preset = work_.NewPresetFor(selected);
    if (!preset) return;
    // The dialog edits the new preset before it enters the list, so Cancel leaves the work list
    // unchanged.
    PresetDialog dialog(*preset, this);
    if (dialog.exec() != QDialog::Accepted) return;  // the new preset goes with `preset`
    const int position = work_.Insert(std::move(preset), selected);
    // The inserted row becomes the only selection.
    Reload({position});
    list_->setFocus();
}

void PresetsManagerDialog::OnDelete() {
    // Presets in use stay, and the selection is cleared whatever was removed.
    work_.RemoveUnused(SelectedRows());
    Reload({});
}

void PresetsManagerDialog::OnEdit() {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    PresetDialog dialog(*work_.At(selected.front()), this);
    // The dialog has already written into the listed preset, so the work list is only marked as
    // changed and the row's cells refreshed.
    if (dialog.exec() != QDialog::Accepted) return;
    work_.Changed();
    model_->PresetEdited(selected.front());
}

void PresetsManagerDialog::OnDefault() {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty() || !work_.Format()) return;
    work_.Format()->defaultPreset = selected.front();
    work_.SetDefault(selected.front());
    list_->viewport()->update();
}

void PresetsManagerDialog::OnMove(bool up) {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    // The moved item is reselected at its new position. With several rows selected, only the first
    // moves and the others lose their selection.
    Reload({up ? work_.MoveUp(selected.front()) : work_.MoveDown(selected.front())});
}

void PresetsManagerDialog::OnReset() {
    catalog::MediaFormat* format = work_.Format();
    if (!format) return;
    // The format's presets are replaced at once, and the work list reloads from them, so unstored
    // edits for this format are dropped.
    catalog::LoadBuiltInPresets(*format);
    work_.Load(format);
    Reload({});
}

void PresetsManagerDialog::OnResetAll() {
    // Every format is reset, and then only the tree's current format is reloaded. Pending
    // work-list edits are discarded, not stored.
    for (catalog::MediaFormat* format : catalog_.Formats()) catalog::LoadBuiltInPresets(*format);
    work_.Load(SelectedFormat());
    Reload({});
}

void PresetsManagerDialog::done(int) {
    // closed_ makes the store run only once, even if done is reached again.
    if (!closed_) {
        closed_ = true;
        work_.Store();
        for (const auto& [treeItem, object] : treeItems_) {
            // Groups and formats alike are shown when checked and hidden when unchecked.
            if (treeItem->checkState(0) == Qt::Checked)
                object->flags &= ~catalog::kItemHidden;
            else
                object->flags |= catalog::kItemHidden;
        }
        catalog_.changed = 1;
    }
    // However it was closed, the main window refills its lists.
    QDialog::done(QDialog::Accepted);
}

void PresetsManagerDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ApplyLayout();
}

void PresetsManagerDialog::ApplyLayout() {
    const int labelHeight = formatsLabel_->sizeHint().height();
    // ComputeManagerLayout keeps only the tree's width, the label's height and the left and top
    // edges; the other sizes are recomputed.
    const int top = kManagerMargin + labelHeight + 4;
    ManagerLayoutInput in;
    in.client = size();
    in.tree = QRect(kManagerMargin, top, 220, 100);
    // The presets label and list start one margin right of the tree: the tree's right edge is 231,
    // so they start at x 244.
    in.presetsLabel = QRect(in.tree.right() + 1 + kManagerMargin, kManagerMargin, 100, labelHeight);
    in.list = QRect(in.presetsLabel.left(), top, 100, 100);
    // Buttons and Close are at least 96 pixels wide, and the widest button sets the column's
    // width.
    for (const Button& button : buttons_) in.buttons.push_back(button.widget->sizeHint().expandedTo(QSize(96, 0)));
    in.close = close_->sizeHint().expandedTo(QSize(96, 0));
    const ManagerLayout out = ComputeManagerLayout(in);
    formatsLabel_->setGeometry(kManagerMargin, kManagerMargin, in.tree.width(), labelHeight);
    tree_->setGeometry(out.tree);
    presetsLabel_->setGeometry(out.presetsLabel);
    list_->setGeometry(out.list);
    // out.buttons has the same order and count as buttons_, since in.buttons was built from it.
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i].widget->setGeometry(out.buttons[i]);
    close_->setGeometry(out.close);
}

void PresetsManagerDialog::mousePressEvent(QMouseEvent* event) {
    QWindow* window = windowHandle();
    // Presses that reach the dialog body, rather than a child that takes them, end up here;
    // buttons other than the left one go to the base class.
    if (event->button() != Qt::LeftButton || !window) return QDialog::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    // A press within 12 pixels of the bottom-right corner resizes from that corner, and anywhere
    // else it drags the window. Example: in an 860x480 window, the point (850, 470) resizes.
    if (pos.x() >= width() - kManagerGripSize && pos.y() >= height() - kManagerGripSize)
        window->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
    else
        window->startSystemMove();
}

}  // namespace formatdialogs
