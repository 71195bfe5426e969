// The report viewer's main window: the table's rows in a view that reads
// them a page at a time as they are scrolled to, the selection text of the
// conditions in force in a line above them, "N of M records" in the status
// bar, and the "Select Records..." action that runs the selection dialog.
// Every query runs in a worker (counting, measuring the columns, reading
// pages): the window repaints throughout, and Cancel stops what runs.
#pragma once

#include "host/ControlReport.h"
#include "host/Scenario.h"
#include "host/viewer/DatabaseJob.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/RecordCounter.h"
#include "host/viewer/RowOrder.h"
#include "host/viewer/ViewSession.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QMainWindow>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;

namespace movrel::viewer {

class RecordModel;
class SelectionLine;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows session's table; a database or table opened later is the
    // window's own.
    explicit ViewerWindow(ViewSession& session, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Makes ranges the conditions in force and filters by them, once the
    // table is measured. A condition that cannot filter the table leaves
    // the previous ones in force and is named in a message and in Refusal.
    void SetConditions(const std::vector<host::ScenarioRange>& ranges);

    // Runs the selection dialog over the conditions in force (the table
    // measured first); after OK the edited conditions filter the view.
    void SelectRecords();
    // Clears the conditions in force: every record is shown.
    void ShowAllRecords();
    // Shows table of the database at location (a SQLite file or a
    // postgresql:// URL; an empty table: its only or first table). False,
    // with a message, when it cannot be opened: the table shown stays.
    bool OpenDatabase(const QString& location, const QString& table = {});
    // Shows another table of the database open now.
    bool OpenTable(const QString& table);

    // Writes the conditions in force to file as a scenario; false, with a
    // message, when it cannot be written.
    bool SaveSelection(const QString& file);
    // Reads file's conditions, checks them against the table and applies
    // them; a file that does not fit is named in a message with every
    // problem, and nothing of it is applied.
    void OpenSelection(const QString& file);
    // Writes the rows the selection keeps, in the order shown, to file as
    // CSV, with a progress dialog whose Cancel leaves an earlier file as it
    // was. False, with a message, when it fails.
    bool ExportRows(const QString& file);
    // Puts the selected rows on the clipboard as tab-separated text with a
    // header line.
    void CopyRows();
    // The rows' order as the header shows it.
    std::vector<SortKey> SortKeys() const;

    // The selection files opened or saved last, most recent first.
    QStringList RecentSelectionFiles() const;

    // Returns when nothing runs in a worker: no count, no measuring, no
    // page being read.
    void WaitUntilIdle();

    const SqlFilter& Filter() const { return filter_; }
    QString SelectionText() const;
    // Why the conditions last set were not applied; empty when they were.
    const QString& Refusal() const { return refusal_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeActions();
    QAction* NewAction(const QString& text, const char* name, const QKeySequence& shortcut, const char* iconName,
                       QStyle::StandardPixmap fallback);
    void MakeMenus();
    void MakeStatusBar();
    void FitScreen();
    // Takes session as the one shown: the workers, the table list, the title.
    void Show(ViewSession& session);
    // Shows table of database (its first with none); throws what cannot be read.
    bool OpenSession(std::unique_ptr<ViewerDatabase> database, const QString& table);
    void AskDatabase();
    void AskPostgreSql();
    void AskSaveSelection();
    void AskOpenSelection();
    void AskExportRows();
    void CopySqlWithValues();
    void ReadSelectionFile(const QString& file);
    void UpdateRecentMenu();
    void ShowAbout();
    void ShowShortcuts();
    // Runs then once the table is measured (at once when it is).
    void WhenMeasured(std::function<void()> then);
    void Measured(const JobOutcome& outcome, TableDescription description);
    void ApplyConditions(const std::vector<host::ScenarioRange>& ranges);
    bool Apply(const host::ControlReport& report);
    void RunDialog();
    void ShowSelection();
    void StartCount();
    void CountFinished(const CountResult& result);
    void ShowCount();
    void Cancel();
    void UpdateBusy();
    bool Working() const;
    void Warn(const QString& title, const QString& message);

    ViewSession* session_;
    std::unique_ptr<ViewSession> opened_;  // a session the window opened itself
    std::vector<host::ScenarioRange> conditions_;
    std::u16string formula_;
    SqlFilter filter_;
    QString refusal_;
    std::optional<qint64> total_;
    std::optional<qint64> matches_;
    bool countCancelled_ = false;
    bool busyShown_ = false;
    bool fitted_ = false;  // to the screen, when first shown
    std::function<void()> afterMeasuring_;

    QAction* selectAction_ = nullptr;
    QAction* copyFormulaAction_ = nullptr;
    QAction* copyWhereAction_ = nullptr;
    QAction* showSelectionAction_ = nullptr;
    QAction* showAllAction_ = nullptr;
    QAction* openDatabaseAction_ = nullptr;
    QAction* openPostgreSqlAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* saveSelectionAction_ = nullptr;
    QAction* openSelectionAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* exportAction_ = nullptr;
    QAction* copyRowsAction_ = nullptr;
    QAction* copyValuesAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* shortcutsAction_ = nullptr;
    QComboBox* tableChooser_ = nullptr;
    SelectionLine* selectionLine_;
    QTableView* records_;
    RecordModel* model_;
    QLabel* countLabel_ = nullptr;
    QProgressBar* busyBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    // Reading a page is shown as busy only when it takes a moment, so that
    // scrolling does not make the status bar flicker.
    QElapsedTimer readingFor_;
    QTimer readingShown_;
    std::unique_ptr<RecordCounter> counter_;
    std::unique_ptr<DatabaseJob> measurer_;
    // The user's settings, where the recent selection files are kept.
    QSettings settings_;
};

}  // namespace movrel::viewer
