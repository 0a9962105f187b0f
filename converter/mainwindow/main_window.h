// The converter's main window (dialog 128): the file list, the format and
// preset choice, the output folder, the options, Start, Stop and Close. It
// collects source files, starts and stops the conversion worker, shows its
// reports and runs the after-batch steps.
#pragma once

#include "converter/mainwindow/main_commands.h"
#include "converter/worker/batch_tally.h"
#include "converter/worker/convert_host.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace filelist {
class FileListView;
class FileListModel;
}

namespace widgets {
class TabColumnsComboBox;
}

namespace converter {

class AddingBar;
class OutputFolderCombo;
class SourceLoader;

// The window's own copies of its switches and positions (taken from the
// settings when it is made, handed back when it closes).
struct MainWindowState {
    bool autoPlay = false;
    bool autoOpen = false;
    bool autoShutdown = false;
    bool autoClose = false;
    bool alwaysOnTop = false;
    bool saveToInputFolders = false;
    bool autoAddToITunes = false;
    int formatPosition = 1;
    int presetPosition = -1;
    std::string outputFolder;
};

// A running batch as the window sees it.
class BatchWorker {
public:
    virtual ~BatchWorker() = default;
    virtual bool StartBatch() = 0;  // false when the batch could not start
    virtual void Stop() = 0;        // returns once the batch-finished report was handled
};

// What the window uses from the rest of the program.
struct MainWindowServices {
    // The item for a source file, probed (and with its thumbnail), or none when
    // the file cannot be read or is a single still picture. Called on the
    // adding workers, several at once; `cancel` (may be null) turns 2 when the
    // file is no longer wanted.
    std::function<std::unique_ptr<ConvertItem>(const std::string& path, int32_t* cancel)> probeSource;
    // The Length and Size cells of a freshly added source.
    std::function<std::string(const ConvertItem&)> lengthCell;
    std::function<std::string(const ConvertItem&)> sizeCell;
    // Creates the worker for a batch on this window.
    std::function<std::unique_ptr<BatchWorker>(ConvertHost& host)> makeWorker;
    // Walks a folder with a ";"-separated filter, calling back for each file
    // (on an adding worker).
    std::function<void(const std::string& folder, const std::string& filter, bool scanSubfolders,
                       const std::function<void(const std::string&)>& add)> collectFiles;
    // Opens a folder in the desktop's file manager.
    std::function<bool(const std::string& folder)> openFolder;
    // Creates a folder with its parents; true when it exists afterwards.
    std::function<bool(const std::string& folder)> ensureFolder;
    std::function<std::string()> defaultOutputFolder;
    // Recent output folders (most recent first) and how they change.
    std::function<std::vector<std::string>()> recentFolders;
    std::function<void(const std::string&)> addRecentFolder;
    std::function<void()> clearRecentFolders;
    // Files from playlists (".m3u", ".pls"); none until playlists are read.
    // Called on an adding worker.
    std::function<bool(const std::string& path, std::vector<std::string>& entries)> readPlaylist;
    // What of the source the outputs leave out (ConvertItem job flags).
    std::function<uint32_t()> leaveOutFlags;
    // The stored "Overwrite" setting, which the worker reads and may change.
    std::function<int32_t()> overwritePolicy;
    std::function<void(int32_t)> setOverwritePolicy;
    // The "Rename or Overwrite?" question for an existing output; without
    // `overwriteAllowed` (the existing file is the source) only renaming is offered.
    std::function<ConflictAnswer(QWidget* parent, const std::string& existingPath, std::string& name,
                                 bool overwriteAllowed)>
        askOverwrite;
    // The worker's index of the row being converted, which the list keeps in step.
    std::atomic<int>* currentRow = nullptr;
    // Handle of the window that receives the encoder's progress records.
    int64_t callbackWindow = 0;
    QSize thumbnailSize{160, 90};
    bool iTunesInstalled = false;
};

class MainWindow : public QDialog {
    Q_OBJECT
public:
    MainWindow(MainWindowServices services, MainWindowState state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Controls and commands by their numbers.
    QWidget* Control(int id) const;
    QAction* Command(int id) const;
    QMenu* Popup(int index) const;
    filelist::FileListView* FileList() const { return list_; }
    filelist::FileListModel* Rows() const;

    // Runs a command as if chosen from a menu, a button or a key.
    void ExecuteCommand(int id);
    // Evaluates every enabling rule now (done by itself when the window idles).
    void UpdateCommandStates();
    CommandContext CurrentContext() const;
    BatchState State() const { return batchState_; }

    // A command whose action comes with a later part: until a handler is set it
    // stays disabled.
    void SetCommandHandler(int id, std::function<void()> handler);
    bool CommandAvailable(int id) const;
    // The "Play" links of the list (row, column 2 for the source, 3 for the output).
    void SetLinkHandler(std::function<void(int row, int column)> handler) { linkHandler_ = std::move(handler); }
    // After-batch steps that come with later parts.
    struct AfterBatchActions {
        std::function<void()> playAll;
        std::function<void()> shutdown;
    };
    void SetAfterBatchActions(AfterBatchActions actions) { afterBatch_ = std::move(actions); }
    // Where a batch is followed from outside the window: its overall progress
    // (0 to 1; negative once it is over) and, when it ends while the window is
    // not active, the counts of files that succeeded and failed.
    struct BatchReports {
        std::function<void(double fraction)> progress;
        std::function<void(int succeeded, int failed)> ended;
    };
    void SetBatchReports(BatchReports reports) { reports_ = std::move(reports); }
    const BatchTally& Tally() const { return tally_; }

    // Adding sources. AddPaths, AddPath and AddFolder return at once: the files
    // are probed in the background and their rows appear in the order given.
    void AddPaths(const std::vector<std::string>& paths, bool scanSubfolders);
    void AddPath(const std::string& path);
    // A folder's files that match `filter` ("Add Folder").
    void AddFolder(const std::string& folder, const std::string& filter, bool scanSubfolders);
    // Probes one file on the calling thread and appends its row: the row, or -1.
    int AddFile(const std::string& path);
    // Files are still being added; cancelling drops those not yet listed.
    bool Adding() const;
    void CancelAdding();
    SourceLoader& Loader() const { return *loader_; }
    void SetDefaultFilter(const std::string& filter) { defaultFilter_ = filter; }
    // Handle of the message window that receives the encoder's progress records.
    void SetCallbackWindow(int64_t handle) { services_.callbackWindow = handle; }
    // The "Add Files" dialog's filter index (from 1; 0 when none was stored).
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }

    // The state handed back to the settings when the window closes.
    const MainWindowState& WindowState() const { return state_; }
    // The window was closed and has handed its state back.
    bool Finished() const { return finished_; }

    // Where the format and preset choice comes from: whether a format (not a
    // group heading) is selected, and the preset chosen.
    void SetFormatSource(std::function<bool()> formatSelected,
                         std::function<std::shared_ptr<catalog::FormatPreset>()> selectedPreset);
    // Formats and presets: filled by the catalogue's binding.
    widgets::TabColumnsComboBox* FormatList() const { return formatList_; }
    widgets::TabColumnsComboBox* PresetList() const { return presetList_; }

    // The default (bold) item of the list's context menu right now.
    int ListMenuDefaultCommand() const;

    // The window's conversion host, as the worker sees it.
    ConvertHost& ConversionHost();

signals:
    void batchFinished();
    void stateHandedBack(const MainWindowState& state);

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class HostImpl;
    friend class HostImpl;

    void CreateControls();
    void CreateCommands();
    void CreateToolbars();
    void CreateMenus();
    void RegisterControls();
    void ApplyLayout();
    void InitOutputFolder();
    void ScheduleCommandUpdate();
    void EnterState(BatchState state);
    void ShowMessage(const QString& text);
    void CloseWindow(int result = QDialog::Rejected);

    // Commands.
    void OnAddFiles();
    void OnRemove();
    void OnRemoveAll();
    void OnRename();
    void OnOutputNameEdited(int row, const QString& name);
    void OnStart();
    void OnStop();
    void OnOpenFolder();
    void OnBrowseFolder();
    void OnSaveToInputClicked();
    void OnAlwaysOnTopClicked();
    void OnListDoubleClicked();
    void OnListContextMenu(const QPoint& globalPos);
    void OnBatchFinished();
    void ToggleFlag(int id);
    void ReadControls();

    // Reports of the worker, on the user-interface thread.
    void ShowBatchProgress(int row, int percent);
    void ShowWorkerProgress(int worker, int row, int percent);
    void FileConverted(const ConvertItem* item);

    // Adding in the background.
    void CreateLoader();
    void AppendLoadedRows();
    int AppendSourceRow(std::unique_ptr<ConvertItem> item);
    void ShowAddingProgress(int done, int total);
    void OnAddingFinished();

    MainWindowServices services_;
    MainWindowState state_;
    std::string defaultFilter_;
    std::unique_ptr<HostImpl> host_;
    std::unique_ptr<BatchWorker> worker_;
    std::unique_ptr<BatchWorker> retired_;  // a finished worker, deleted when safe
    std::function<void(int, int)> linkHandler_;
    std::function<bool()> formatSelected_;
    std::function<std::shared_ptr<catalog::FormatPreset>()> selectedPreset_;
    AfterBatchActions afterBatch_;
    BatchReports reports_;
    BatchTally tally_;
    int filterIndex_ = 0;
    bool closing_ = false;
    BatchState batchState_ = BatchState::Idle;
    bool destroying_ = false;
    bool finished_ = false;
    bool updatePending_ = false;
    bool startPending_ = false;  // Start was pressed while files were being added
    int bottomBand_ = 52;
    std::unique_ptr<SourceLoader> loader_;

    filelist::FileListView* list_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    widgets::TabColumnsComboBox* formatList_ = nullptr;
    widgets::TabColumnsComboBox* presetList_ = nullptr;
    QPushButton* formatSettings_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    OutputFolderCombo* outputFolder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* open_ = nullptr;
    QCheckBox* saveToInput_ = nullptr;
    QCheckBox* autoAddToITunes_ = nullptr;
    QCheckBox* autoClose_ = nullptr;
    QCheckBox* alwaysOnTop_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* close_ = nullptr;
    QToolBar* fileToolbar_ = nullptr;
    QToolBar* optionsToolbar_ = nullptr;
    AddingBar* addingBar_ = nullptr;

    std::map<int, QWidget*> controls_;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
    std::vector<QMenu*> popups_;
};

}  // namespace converter
