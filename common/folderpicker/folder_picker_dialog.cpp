/*
 * A folder-choosing dialog: a FolderTreeModel shown in a FolderTreeView, a prompt, an editable
 * filter combo, a subfolder check box and OK and Cancel, all placed by hand in LayOut on every
 * resize. The setters only store values. The first show that the program asks for runs Open, which
 * fills the controls and starts a thread that looks up the initial folder and posts the result
 * back. FinishInitialSelection then selects that folder and emits InitialFolderSelected. accept
 * copies the folder, the filter and the check state into members that are read after Run. While
 * followed_ holds a path, model changes scroll that folder back into view, until the user acts on
 * the tree.
 */
#include "common/folderpicker/folder_picker_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/folderpicker/filter_choices.h"
#include "common/folderpicker/folder_tree_model.h"
#include "common/folderpicker/folder_tree_view.h"

namespace folderpicker {

namespace {

// Carries the looked-up initial folder (empty when it does not exist) from the
// lookup thread to the dialog.
class InitialFolderEvent : public QEvent {
public:
    // An offset from QEvent::User, so event() can tell this event from all others.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + kMsgInitialFolderFound);
    explicit InitialFolderEvent(QString folder) : QEvent(kType), folder_(std::move(folder)) {}
    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

// The id goes into the object name, which Control searches for, and also into a controlId
// property.
void Tag(QWidget* widget, int id) {
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
}

// Converts through Qt's file-name encoding rather than plain UTF-8, the same conversion QFile uses
// for names.
QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathToStd(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Runs off the UI thread: existence checks may hang on a slow or dead mount.
QString LookUpFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder, a non-folder or any error gives an empty result, which means there is
    // nothing to select.
    if (!fs::is_directory(fs::path(folder), ec))
        return {};
    fs::path absolute = fs::absolute(fs::path(folder), ec);
    if (ec)
        return {};
    // The path is normalized without touching the disk, and trailing slashes are dropped except on
    // the root, so "/tmp/a/../b/" becomes "/tmp/b".
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return PathToQString(text);
}

}  // namespace

FolderPickerDialog::FolderPickerDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      model_(new FolderTreeModel(this)) {
    Tag(this, kDialogFolderPicker);
    setWindowTitle(QString::fromUtf8(kTextCaption));
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);

    prompt_ = new QLabel(this);
    Tag(prompt_, kIdPrompt);

    tree_ = new FolderTreeView(this);
    Tag(tree_, kIdTree);
    tree_->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    filterLabel_ = new QLabel(QString::fromUtf8(kTextFilterLabel), this);
    Tag(filterLabel_, kIdFilterLabel);

    filterCombo_ = new QComboBox(this);
    Tag(filterCombo_, kIdFilterCombo);
    filterCombo_->setEditable(true);
    filterCombo_->setInsertPolicy(QComboBox::NoInsert);
    filterCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filterLabel_->setBuddy(filterCombo_);

    browseButton_ = new QPushButton(QString::fromUtf8(kTextBrowse), this);
    Tag(browseButton_, kIdBrowseButton);
    // The button exists so that Control can find it, but it stays hidden and LayOut never places
    // it.
    browseButton_->hide();

    scanCheck_ = new QCheckBox(QString::fromUtf8(kTextScanSubfolders), this);
    Tag(scanCheck_, kIdScanSubfolders);

    okButton_ = new QPushButton(QString::fromUtf8(kTextOk), this);
    Tag(okButton_, kIdOk);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QString::fromUtf8(kTextCancel), this);
    Tag(cancelButton_, kIdCancel);

    connect(okButton_, &QPushButton::clicked, this, &FolderPickerDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &FolderPickerDialog::reject);
    connect(model_, &FolderTreeModel::FolderListed, this, &FolderPickerDialog::OnFolderListed);
    connect(tree_, &FolderTreeView::FolderMenuRequested, this, &FolderPickerDialog::ShowFolderMenu);
    // Rows added, removed or rearranged may move the followed folder out of view.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &FolderPickerDialog::KeepFollowedInView);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &FolderPickerDialog::KeepFollowedInView);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &FolderPickerDialog::KeepFollowedInView);
    // The filter watches the tree, its viewport and its scroll bars, so any click, wheel turn or
    // key there ends following.
    for (QObject* part : std::initializer_list<QObject*>{tree_, tree_->viewport(), tree_->verticalScrollBar(),
                                                         tree_->horizontalScrollBar()})
        part->installEventFilter(this);

    opener_ = [](const std::string& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(folder))); };

    // The start size comes from dialog units of the current font, but is never below the minimum
    // size.
    resize(DluToPixels(kInitialWidthDlu, kInitialHeightDlu).expandedTo(QSize(kMinWidth, kMinHeight)));
    LayOut();
}

// The lookup thread holds this, so it must finish before the members are destroyed.
FolderPickerDialog::~FolderPickerDialog() {
    if (lookup_.joinable())
        lookup_.join();
}

void FolderPickerDialog::SetCaption(const std::string& caption) { caption_ = caption; }
void FolderPickerDialog::SetPrompt(const std::string& prompt) { promptText_ = prompt; }
void FolderPickerDialog::SetInitialFolder(const std::string& folder) { initialFolder_ = folder; }
void FolderPickerDialog::SetFilterChoices(const std::vector<std::string>& choices) { choices_ = choices; }
void FolderPickerDialog::SetFilterChoicesText(const std::string& choicesText) {
    choices_ = SplitFilterChoices(choicesText);
}
void FolderPickerDialog::SetScanSubfolders(bool scan) { initialScan_ = scan; }
void FolderPickerDialog::SetFolderOpener(std::function<void(const std::string&)> opener) {
    opener_ = std::move(opener);
}

// Maps QDialog's result to the OK and Cancel control ids. Closing the window counts as Cancel.
int FolderPickerDialog::Run() { return exec() == QDialog::Accepted ? kIdOk : kIdCancel; }

QWidget* FolderPickerDialog::Control(int id) const {
    // Only the dialog's direct children are searched, by the name Tag gave them. The result is
    // null when no control has the id.
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

std::string FolderPickerDialog::SelectedFolder() const {
    // Single selection means at most one row. With none selected the result is "".
    const QModelIndexList rows = tree_->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return {};
    return PathToStd(model_->PathOf(rows.first()));
}

bool FolderPickerDialog::SelectFolder(const std::string& folder) {
    if (folder.empty())
        return false;
    // A relative folder is resolved against the current directory. If the model gives no valid
    // index for the path, the result is false and nothing changes.
    const QString absolute = QFileInfo(PathToQString(folder)).absoluteFilePath();
    const QModelIndex index = model_->IndexForPath(absolute);
    if (!index.isValid())
        return false;
    // The ancestors are expanded first, so the row is visible when it becomes current and is
    // scrolled to.
    for (QModelIndex level = index.parent(); level.isValid(); level = level.parent())
        tree_->expand(level);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    followed_ = model_->PathOf(index);
    return true;
}

void FolderPickerDialog::accept() {
    folder_ = SelectedFolder();
    const QString filter = filterCombo_->currentText();
    // An empty combo text is returned as kFilterAll.
    filterText_ = filter.isEmpty() ? std::string(kFilterAll) : filter.toStdString();
    scanSubfolders_ = scanCheck_->isChecked();
    QDialog::accept();
}

// postEvent queues the lookup result, so it is handled here on the dialog's thread and not on the
// lookup thread.
bool FolderPickerDialog::event(QEvent* event) {
    if (event->type() == InitialFolderEvent::kType) {
        FinishInitialSelection(static_cast<InitialFolderEvent*>(event)->folder());
        return true;
    }
    return QDialog::event(event);
}

void FolderPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring a minimized window, comes from the window system. It
    // does not run Open again, so the user's choices are not reset.
    if (!event->spontaneous())
        Open();
}

void FolderPickerDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

void FolderPickerDialog::Open() {
    // An empty caption keeps the built-in title.
    setWindowTitle(QString::fromUtf8(caption_.empty() ? kTextCaption : caption_.c_str()));
    prompt_->setText(QString::fromStdString(promptText_));

    tree_->expand(model_->IndexForPath(QDir::rootPath()));

    filterCombo_->clear();
    for (const std::string& choice : choices_) {
        if (choice.empty())
            break;
        filterCombo_->addItem(QString::fromStdString(choice));
    }
    if (filterCombo_->count() > 0)
        filterCombo_->setCurrentIndex(0);
    else
        filterCombo_->setEditText(QString());

    scanCheck_->setChecked(initialScan_);
    // The results of an earlier run are cleared, so after Cancel they read empty.
    folder_.clear();
    filterText_.clear();
    scanSubfolders_ = false;

    StartInitialSelection();
    LayOut();
}

void FolderPickerDialog::StartInitialSelection() {
    // Assigning to a joinable std::thread would call std::terminate, so the earlier lookup is
    // joined first.
    if (lookup_.joinable())
        lookup_.join();
    // The folder is copied into the lambda, so the thread never reads initialFolder_. It posts an
    // event rather than touching the widgets.
    lookup_ = std::thread([this, folder = initialFolder_] {
        QString found = folder.empty() ? QString() : LookUpFolder(folder);
        QCoreApplication::postEvent(this, new InitialFolderEvent(std::move(found)));
    });
}

void FolderPickerDialog::FinishInitialSelection(const QString& folder) {
    if (lookup_.joinable())
        lookup_.join();
    // An empty result, or a folder the model cannot index, emits false.
    const bool selected = !folder.isEmpty() && SelectFolder(PathToStd(folder));
    emit InitialFolderSelected(selected);
}

void FolderPickerDialog::OnFolderListed(const QString& path) {
    const QModelIndex index = model_->IndexForPath(path);
    // A folder that turned out empty loses its expand button.
    if (index.isValid() && tree_->isExpanded(index) && !model_->hasChildren(index))
        tree_->collapse(index);
}

void FolderPickerDialog::KeepFollowedInView() {
    // followPending_ folds a burst of model signals into one deferred check.
    if (followed_.isEmpty() || followPending_)
        return;
    followPending_ = true;
    // A zero timer runs after the view has handled the model change.
    QTimer::singleShot(0, this, [this] {
        followPending_ = false;
        const QModelIndex current = tree_->currentIndex();
        // If the current row is no longer the followed folder, following stops until the next
        // SelectFolder.
        if (followed_.isEmpty() || !current.isValid() || model_->PathOf(current) != followed_) {
            followed_.clear();
            return;
        }
        tree_->scrollTo(current);
    });
}

bool FolderPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // The user's own click, wheel turn or key stops the view from jumping back to the followed
        // folder.
        followed_.clear();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FolderPickerDialog::ShowFolderMenu(const QPoint& globalPos) {
    const std::string folder = SelectedFolder();
    // The menu opens the selected folder, not the row under the pointer, and is not shown when
    // nothing is selected.
    if (folder.empty())
        return;
    QMenu menu(this);
    QAction* open = menu.addAction(QString::fromUtf8(kTextOpenFolder));
    open->setData(kFolderMenuOpen);
    const QAction* chosen = menu.exec(globalPos);
    // Closing the menu without a choice gives null, and nothing is opened.
    if (chosen && chosen->data().toInt() == kFolderMenuOpen && opener_)
        opener_(folder);
}

QSize FolderPickerDialog::DluToPixels(int x, int y) const {
    const QFontMetrics metrics(font());
    // The 52 letters give twice the average letter width after dividing by 26. Adding 1 and
    // halving rounds that average: 364 px gives 14, then 7. One horizontal unit is a quarter of
    // this width and one vertical unit an eighth of the font height, so 50 units across at a width
    // of 7 give 87 px.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = std::max(1, (letters / 26 + 1) / 2);
    const int baseY = std::max(1, metrics.height());
    return QSize(x * baseX / 4, y * baseY / 8);
}

void FolderPickerDialog::LayOut() {
    const int width = this->width();
    const int height = this->height();
    const int fullWidth = std::max(0, width - kLeftMargin - kEdgeMargin);

    // Both buttons share one size: at least the dialog-unit size, widened to fit either label.
    const QSize button = DluToPixels(kButtonWidthDlu, kButtonHeightDlu)
                             .expandedTo(okButton_->sizeHint())
                             .expandedTo(cancelButton_->sizeHint());
    // Placement runs from the bottom up: the buttons, the check box beside them, then the combo
    // and its label. The tree gets what is left below the prompt.
    const int buttonTop = height - kEdgeMargin - button.height();
    cancelButton_->setGeometry(width - kEdgeMargin - button.width(), buttonTop, button.width(), button.height());
    okButton_->setGeometry(cancelButton_->x() - kButtonGap - button.width(), buttonTop, button.width(),
                           button.height());

    const QSize check = scanCheck_->sizeHint();
    // Clamped so that the check box is cut short rather than running under OK.
    const int checkWidth = std::clamp(check.width(), 0, std::max(0, okButton_->x() - kButtonGap - kLeftMargin));
    scanCheck_->setGeometry(kLeftMargin, buttonTop + (button.height() - check.height()) / 2, checkWidth,
                            check.height());

    const int comboHeight = filterCombo_->sizeHint().height();
    const int comboTop = buttonTop - kComboAboveButtons - comboHeight;
    filterCombo_->setGeometry(kLeftMargin, comboTop, fullWidth, comboHeight);
    const int labelHeight = filterLabel_->sizeHint().height();
    filterLabel_->setGeometry(kLeftMargin, comboTop - labelHeight, fullWidth, labelHeight);

    // An empty prompt still keeps one text line, so the tree's top stays put when text is set.
    const int promptHeight = std::max(prompt_->sizeHint().height(), prompt_->fontMetrics().height());
    prompt_->setGeometry(kLeftMargin, kTopMargin, fullWidth, promptHeight);
    const int treeTop = kTopMargin + promptHeight + kPromptToTree;
    // The tree's height is clamped to 0 when the window is too short for it.
    tree_->setGeometry(kLeftMargin, treeTop, fullWidth, std::max(0, comboTop - kTreeAboveCombo - treeTop));
}

}  // namespace folderpicker
