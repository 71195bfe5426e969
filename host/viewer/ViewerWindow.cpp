/*
 * Runs the main window, which shows one table's records, filtered by conditions and sorted by a
 * column. The dialog and selection files wait in WhenMeasured until the columns are measured; the
 * control's report then goes to Apply, which makes filter_ from it, starts the count and gives the
 * model its query. Show points the window at a session and resets what belonged to the last table.
 * Counter, measurer and model work on the session's database, so they are stopped before that
 * session goes. UpdateBusy combines their states into one busy display.
 */
#include "host/viewer/ViewerWindow.h"

#include "host/viewer/CellDelegate.h"
#include "host/viewer/CellText.h"
#include "host/viewer/CsvExport.h"
#include "host/viewer/RecentSelections.h"
#include "host/viewer/RecordModel.h"
#include "host/viewer/SelectionFile.h"
#include "host/viewer/RowText.h"
#include "host/viewer/SelectionLine.h"
#include "host/viewer/SqlWithValues.h"
#include "host/viewer/ViewerTranslation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSignalBlocker>
#include <QScreen>
#include <QLocale>
#include <QLineEdit>
#include <QInputDialog>
#include <QIcon>
#include <QFileInfo>
#include <QFileDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace movrel::viewer {
namespace {

// How long a page may take before the status bar says that it is busy.
constexpr int kQuickReadMilliseconds = 150;

}  // namespace

// The session passed in stays the caller's: session_ merely points to it, and it must live until
// another session is opened or the window goes. Sessions opened later are owned through opened_.
ViewerWindow::ViewerWindow(ViewSession& session, QWidget* parent)
    : QMainWindow(parent), session_(&session), settings_(QStringLiteral("Quarrin"), QStringLiteral("Quarrin Viewer"))
{
    // Comes before the first tr() call, since texts already fetched would stay in the built-in
    // language.
    InstallUserViewerTranslation();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    selectionLine_ = new SelectionLine(central);
    selectionLine_->setObjectName(QStringLiteral("selectionText"));
    records_ = new QTableView(central);
    records_->setObjectName(QStringLiteral("records"));
    records_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the next part of the window; Ctrl+Tab moves between cells.
    records_->setTabKeyNavigation(false);
    records_->verticalHeader()->setDefaultSectionSize(records_->fontMetrics().height() + 6);
    model_ = new RecordModel(this);
    records_->setModel(model_);
    records_->setItemDelegate(new CellDelegate(records_));
    // A click sorts ascending, the next descending, the third restores the
    // table's own order; the database sorts.
    QHeaderView* header = records_->horizontalHeader();
    // Set before sorting is enabled, because setSortingEnabled sorts at once by whatever column
    // the indicator names; -1 names none.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorClearable(true);
    records_->setSortingEnabled(true);
    auto* selection = new QHBoxLayout;
    auto* caption = new QLabel(tr("Selection:"), central);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setBuddy(selectionLine_);
    selection->addWidget(caption, 0, Qt::AlignTop);
    selection->addWidget(selectionLine_, 1);
    layout->addLayout(selection);
    layout->addWidget(records_);
    setCentralWidget(central);

    // The order counts. MakeMenus puts the actions made here into menus and creates tableChooser_,
    // MakeStatusBar creates the labels, and Show at the end writes to all of these through Apply
    // and ShowCount.
    MakeActions();
    MakeMenus();
    MakeStatusBar();
    // Connected before Show starts the first read, so that this read too reaches the busy display
    // and its failure is reported.
    connect(model_, &RecordModel::readingChanged, this, &ViewerWindow::UpdateBusy);
    connect(model_, &RecordModel::readFailed, this, [this](const QString& message) { Warn(tr("Records"), message); });
    // Scrolling after Cancel reads again.
    connect(records_->verticalScrollBar(), &QScrollBar::valueChanged, model_, &RecordModel::Resume);
    // One shot per slow-read check: UpdateBusy starts the timer, and the timeout calls UpdateBusy
    // again to see whether the same read is still going on.
    readingShown_.setSingleShot(true);
    connect(&readingShown_, &QTimer::timeout, this, &ViewerWindow::UpdateBusy);

    Show(session);
    // At least 760 by 480, or more if the contents ask for it; FitScreen cuts this down when the
    // window is first shown.
    resize(sizeHint().expandedTo(QSize(760, 480)));
}

// Shrinks the window if it is larger than the free part of its screen and centres it there. A
// window whose frame already lies wholly within that part is left alone.
void ViewerWindow::FitScreen()
{
    // The size Qt picks from the table's contents, or one a caller asks
    // for, takes no account of the screen: at a large scale factor it would
    // be larger than the screen.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // What the window's frame adds around its contents. resize() takes the size without the frame,
    // so the frame is taken off the room first.
    const QSize frame = frameGeometry().size() - size();
    const QSize room = available.size() - frame;
    if (available.contains(frameGeometry()))
        return;
    // With 1280 by 700 available and a frame of 10 by 40, the room is 1270 by 660. A window of
    // 1500 by 900 then becomes 1143 by 594, nine tenths of the room; a side that is already
    // smaller keeps its length.
    if (room.width() < width() || room.height() < height())
        resize(size().boundedTo(room * 9 / 10));
    // Uses the frame's size after the resize, and runs also for a window that was small enough but
    // lay partly outside the screen.
    move(available.center() - QPoint(frameGeometry().width(), frameGeometry().height()) / 2);
}

void ViewerWindow::showEvent(QShowEvent* event)
{
    // Fitted at the first showing and not again, so that a size or place the user chose survives
    // hiding and showing the window.
    if (!fitted_) {
        fitted_ = true;
        FitScreen();
    }
    QMainWindow::showEvent(event);
}

// Makes session the one on view and starts from all its records, unsorted. OpenSession stops the
// old workers before it calls this; in the constructor there are none yet. session must outlive
// its use here.
void ViewerWindow::Show(ViewSession& session)
{
    session_ = &session;
    // The model is emptied before the sort indicator changes, as the change makes the view ask the
    // model to sort, and that must not reach the previous table's query.
    model_->Clear();
    records_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    counter_ = std::make_unique<RecordCounter>(session.Database());
    measurer_ = std::make_unique<DatabaseJob>(session.Database());
    connect(counter_.get(), &RecordCounter::finished, this, &ViewerWindow::CountFinished);
    // The total belongs to the table, so it is forgotten here and not when only the conditions
    // change. StartCount sees it empty and has it counted again.
    total_.reset();
    matches_.reset();
    conditions_.clear();
    // An action still waiting for measured columns was meant for the previous table and is
    // dropped.
    afterMeasuring_ = nullptr;
    const QString location = session.Database().Location();
    // For SQLite the title shows the file name alone, "sales.db" for "/data/sales.db"; other
    // databases show the location as it stands.
    const QString shownFile =
        session.Database().Dialect() == SqlDialect::Sqlite ? QFileInfo(location).fileName() : location;
    setWindowTitle(tr("%1 — %2 — Quarrin Viewer").arg(session.Table(), shownFile));
    // The chooser's signals stay blocked until Show returns, so refilling it tells nobody of a new
    // choice.
    const QSignalBlocker quiet(tableChooser_);
    tableChooser_->clear();
    tableChooser_->addItems(session.Database().Tables());
    tableChooser_->setCurrentIndex(tableChooser_->findText(session.Table()));
    // An empty report stands for no conditions. Apply then starts the count and the first read, so
    // everything above must already belong to the new session.
    Apply(host::ControlReport{});
}

// Opens a database file or a PostgreSQL URL and shows table, or one chosen by OpenSession if the
// name is empty. The handler covers OpenSession too: on failure the user is warned and false comes
// back.
bool ViewerWindow::OpenDatabase(const QString& location, const QString& table)
{
    try {
        return OpenSession(ViewerDatabase::Open(location), table);
    } catch (const std::exception& error) {
        Warn(tr("Open Database"), QString::fromStdString(error.what()));
        return false;
    }
}

bool ViewerWindow::OpenTable(const QString& table)
{
    // Choosing the table already shown keeps its conditions and sorting; going on would reset both
    // in Show.
    if (table == session_->Table())
        return true;
    try {
        // A connection of its own to the same database: the location
        // shown holds no password to connect again with.
        std::unique_ptr<ViewerDatabase> database = session_->Database().Clone();
        // Connected before the handover, because OpenSession asks the database for its tables
        // straight away.
        database->Connect();
        return OpenSession(std::move(database), table);
    } catch (const std::exception& error) {
        Warn(tr("Open Database"), QString::fromStdString(error.what()));
        return false;
    }
}

// Whatever may fail on the new database, such as listing its tables or choosing one, is done
// before the window is touched. An exception from there leaves the shown session and its workers
// as they were, and the callers report it.
bool ViewerWindow::OpenSession(std::unique_ptr<ViewerDatabase> database, const QString& table)
{
    const QStringList tables = database->Tables();
    // Without a name the first table is taken. A given name, or an empty one in a database without
    // tables, is left to ChooseTable.
    const QString chosen = table.isEmpty() && !tables.isEmpty() ? tables.front() : database->ChooseTable(table);
    auto session = std::make_unique<ViewSession>(std::move(database), chosen, session_->BrowseValueLimit());
    // The workers of the session shown go before it does.
    model_->Clear();
    counter_.reset();
    measurer_.reset();
    Show(*session);
    // Comes after Show: the assignment destroys the session opened before, and by now session_,
    // the model and the workers refer to the new one. Had it come first, session_ would point to a
    // destroyed session for a while.
    opened_ = std::move(session);
    return true;
}

void ViewerWindow::AskDatabase()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open Database"), QFileInfo(session_->Database().Location()).absolutePath(),
        tr("SQLite databases (*.db *.sqlite *.sqlite3 *.db3);;All files (*)"));
    if (!file.isEmpty())
        OpenDatabase(file);
}

void ViewerWindow::AskPostgreSql()
{
    bool ok = false;
    const QString url =
        QInputDialog::getText(this, tr("Open PostgreSQL Database"), tr("URL (postgresql://user@host:port/database):"),
                              QLineEdit::Normal, QStringLiteral("postgresql://"), &ok);
    if (ok && !url.trimmed().isEmpty())
        OpenDatabase(url.trimmed());
}

bool ViewerWindow::SaveSelection(const QString& file)
{
    try {
        // Writes the conditions in force together with their wording. The file enters the recent
        // list below, after the writing has succeeded.
        SaveSelectionFile(file, ReportedRanges(conditions_), SelectionText());
    } catch (const std::exception& error) {
        Warn(tr("Save Selection"), QString::fromStdString(error.what()));
        return false;
    }
    // The absolute path keeps the entry valid when the program later runs from another directory.
    RecentSelections(settings_).Add(QFileInfo(file).absoluteFilePath());
    UpdateRecentMenu();
    statusBar()->showMessage(tr("Selection saved to %1").arg(QFileInfo(file).fileName()), 5000);
    return true;
}

void ViewerWindow::OpenSelection(const QString& file)
{
    // The file is checked against the table's measured columns.
    WhenMeasured([this, file] { ReadSelectionFile(file); });
}

// Takes a selection file whole or not at all: SetConditions is reached after the entire file has
// been read and checked, and each failure returns before it. A file that does not fit the table is
// neither added to the recent list nor removed from it.
void ViewerWindow::ReadSelectionFile(const QString& file)
{
    std::vector<host::ScenarioRange> ranges;
    try {
        ranges = OpenSelectionFile(file, session_->Description(), session_->Database().Dialect());
    } catch (const SelectionFileError& error) {
        // refusal_ keeps the short reason, while the message box also lists each problem on a line
        // of its own.
        refusal_ = QString::fromStdString(error.what());
        Warn(tr("Open Selection"),
             tr("%1 does not fit the table %2; nothing of it was applied:\n%3")
                 .arg(QFileInfo(file).fileName(), session_->Table(), error.Problems().join(QLatin1Char('\n'))));
        return;
    } catch (const std::exception& error) {
        refusal_ = QString::fromStdString(error.what());
        // A file that cannot be read any more leaves the recent ones.
        if (!QFileInfo::exists(file)) {
            RecentSelections(settings_).Remove(QFileInfo(file).absoluteFilePath());
            UpdateRecentMenu();
        }
        Warn(tr("Open Selection"), refusal_);
        return;
    }
    RecentSelections(settings_).Add(QFileInfo(file).absoluteFilePath());
    UpdateRecentMenu();
    // The columns are measured by now, so WhenMeasured inside SetConditions runs its action at
    // once.
    SetConditions(ranges);
}

QStringList ViewerWindow::RecentSelectionFiles() const
{
    // RecentSelections is built on a QSettings it may change, while settings_ is const in this
    // method; hence the cast. Files() is all that is called on it here.
    return RecentSelections(const_cast<QSettings&>(settings_)).Files();
}

void ViewerWindow::AskSaveSelection()
{
    QString file =
        QFileDialog::getSaveFileName(this, tr("Save Selection"), QString(), tr("Selections (*.json);;All files (*)"));
    if (file.isEmpty())
        return;
    // A name without a suffix gets one: "north" becomes "north.json". In "north.v2" the part "v2"
    // counts as the suffix, so that name stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".json");
    SaveSelection(file);
}

void ViewerWindow::AskOpenSelection()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open Selection"), QString(), tr("Selections (*.json);;All files (*)"));
    if (!file.isEmpty())
        OpenSelection(file);
}

// Builds the menu anew from the stored list, so it must be called after each Add or Remove.
// clear() also deletes the old entries, as the menu owns them.
void ViewerWindow::UpdateRecentMenu()
{
    recentMenu_->clear();
    const QStringList files = RecentSelectionFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The first file gives "&1 north.json", so that key 1 picks it in the open menu. The name
        // is filled in last, so a "%1" inside it is left alone.
        QAction* entry = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        entry->setToolTip(file);
        entry->setData(file);
        connect(entry, &QAction::triggered, this, [this, file] { OpenSelection(file); });
    }
    recentMenu_->setEnabled(!files.isEmpty());
}

// Turns the header's sort indicator into at most one key, by column name. With columns id, name,
// price and a descending indicator on section 2 the result is price, descending; with section -1
// it is empty and the rows keep the table's own order.
std::vector<SortKey> ViewerWindow::SortKeys() const
{
    const QHeaderView* header = records_->horizontalHeader();
    const int column = header->sortIndicatorSection();
    const QStringList& names = session_->Description().columnNames;
    // The upper bound guards the lookup below when the header's section has no counterpart in the
    // description.
    if (column < 0 || column >= names.size())
        return {};
    return {SortKey{names[column], header->sortIndicatorOrder() == Qt::DescendingOrder}};
}

// Writes the rows with the filter and sorting in force, running in the calling thread while the
// progress dialog stays alive. Returns true when the file was completed, and false after a failure
// or Cancel.
bool ViewerWindow::ExportRows(const QString& file)
{
    QProgressDialog progress(tr("Exporting the records…"), tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(tr("Export Rows"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Without these two the dialog would reset and hide on reaching its maximum while rows are
    // still being written: for 3,500,999 rows the last step, 3500, is reached 999 rows before the
    // end.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Counted rows give the bar its steps; until then it only moves.
    const qint64 expected = matches_.value_or(0);
    // The bar counts in int, so large numbers are scaled: 3,500,000 expected rows give 3500 steps,
    // and row 1,234,567 stands at step 1234. Up to a million rows each row is a step. An expected
    // count of 0 sets the maximum to 0, which makes the bar merely move.
    const int scale = expected > 1000000 ? 1000 : 1;
    progress.setMaximum(static_cast<int>(expected / scale));
    CsvExportResult result;
    try {
        result = ExportCsvFile(session_->Database(), session_->Description(), filter_, SortKeys(),
                               session_->Order().key, file, [&progress, scale](qint64 rows) {
                                   progress.setValue(static_cast<int>(rows / scale));
                                   // Lets the click on Cancel and the repainting through during
                                   // the export. The dialog is window-modal, so the user cannot
                                   // change the conditions or the table in this window meanwhile.
                                   QApplication::processEvents();
                                   return !progress.wasCanceled();
                               });
    } catch (const std::exception& error) {
        Warn(tr("Export Rows"), QString::fromStdString(error.what()));
        return false;
    }
    if (result.cancelled) {
        statusBar()->showMessage(tr("Export cancelled: %1 was not written").arg(QFileInfo(file).fileName()), 10000);
        return false;
    }
    statusBar()->showMessage(
        tr("%1 records exported to %2").arg(RecordCountText(result.rows), QFileInfo(file).fileName()), 10000);
    return true;
}

void ViewerWindow::AskExportRows()
{
    QString file =
        QFileDialog::getSaveFileName(this, tr("Export Rows"), QString(), tr("CSV files (*.csv);;All files (*)"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    ExportRows(file);
}

// Copies the selected rows as tab-separated text with the column names. All values are gathered
// first, so if one row is not at hand the clipboard keeps what it had.
void ViewerWindow::CopyRows()
{
    const QModelIndexList selected = records_->selectionModel()->selectedRows();
    std::vector<int> rows;
    for (const QModelIndex& index : selected)
        rows.push_back(index.row());
    // The selection lists its rows in no promised order; sorting puts them in the order seen in
    // the table.
    std::sort(rows.begin(), rows.end());
    std::vector<QVariantList> values;
    for (const int row : rows) {
        std::optional<QVariantList> read = model_->RowValues(row);
        if (!read) {
            // Only the rows held are at hand; many more go by Export Rows.
            Warn(tr("Copy"), tr("The rows selected are not all read: select fewer rows, or use Export Rows."));
            return;
        }
        values.push_back(std::move(*read));
    }
    if (values.empty())
        return;
    QApplication::clipboard()->setText(TabSeparatedText(session_->Description().columnNames, values));
    statusBar()->showMessage(tr("%n record(s) copied", nullptr, static_cast<int>(values.size())), 5000);
}

void ViewerWindow::CopySqlWithValues()
{
    try {
        // Takes the same filter, sort keys and order key as ExportRows, so the statement follows
        // the records shown.
        QApplication::clipboard()->setText(
            SelectWithValues(session_->Database(), session_->Table(), filter_, SortKeys(), session_->Order().key));
    } catch (const std::exception& error) {
        Warn(tr("Copy SQL with Values"), QString::fromStdString(error.what()));
    }
}

ViewerWindow::~ViewerWindow()
{
    // The reads stop before the window's parts go.
    model_->Clear();
    counter_.reset();
    measurer_.reset();
    // The override cursor belongs to the whole application; left in place it would outlast this
    // window.
    if (busyShown_)
        QApplication::restoreOverrideCursor();
}

// Makes an action owned by the window. The icon comes from the desktop's theme, or from the
// style's fallback when the theme has none of that name.
QAction* ViewerWindow::NewAction(const QString& text, const char* name, const QKeySequence& shortcut,
                                 const char* iconName, QStyle::StandardPixmap fallback)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setIcon(QIcon::fromTheme(QLatin1String(iconName), style()->standardIcon(fallback)));
    addAction(action);  // its shortcut works wherever the focus is
    return action;
}

void ViewerWindow::MakeActions()
{
    selectAction_ = NewAction(tr("&Select Records…"), "selectRecords", QKeySequence(Qt::CTRL | Qt::Key_R), "edit-find",
                              QStyle::SP_FileDialogContentsView);
    selectAction_->setToolTip(tr("Choose the conditions the records meet (Ctrl+R)"));
    connect(selectAction_, &QAction::triggered, this, &ViewerWindow::SelectRecords);
    showAllAction_ =
        NewAction(tr("Show &All Records"), "showAllRecords", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                  "edit-clear", QStyle::SP_DialogResetButton);
    showAllAction_->setToolTip(tr("Clear the conditions: show every record (Ctrl+Shift+R)"));
    connect(showAllAction_, &QAction::triggered, this, &ViewerWindow::ShowAllRecords);

    copyFormulaAction_ = NewAction(tr("Copy &Formula"), "copyFormula", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                                   "edit-copy", QStyle::SP_FileIcon);
    // The text is looked up when the action is triggered, so it is the formula in force at that
    // moment. The WHERE action below reads filter_ in the same way.
    connect(copyFormulaAction_, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(SelectionText()); });
    copyWhereAction_ = NewAction(tr("Copy SQL &WHERE"), "copyWhere", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W),
                                 "edit-copy", QStyle::SP_FileLinkIcon);
    connect(copyWhereAction_, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(filter_.where); });
    copyValuesAction_ = NewAction(tr("Copy SQL with &Values"), "copySqlWithValues",
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), "edit-copy", QStyle::SP_FileLinkIcon);
    copyValuesAction_->setToolTip(tr("Copy a statement for the database's console, its values written in"));
    connect(copyValuesAction_, &QAction::triggered, this, &ViewerWindow::CopySqlWithValues);
    exportAction_ = NewAction(tr("E&xport Rows…"), "exportRows", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X),
                              "document-export", QStyle::SP_DialogSaveButton);
    exportAction_->setToolTip(tr("Write the records shown to a CSV file"));
    connect(exportAction_, &QAction::triggered, this, &ViewerWindow::AskExportRows);
    copyRowsAction_ =
        NewAction(tr("&Copy Rows"), "copyRows", QKeySequence(QKeySequence::Copy), "edit-copy", QStyle::SP_FileIcon);
    // Ctrl+C copies the table's rows only while the table has the focus.
    removeAction(copyRowsAction_);
    copyRowsAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    records_->addAction(copyRowsAction_);
    connect(copyRowsAction_, &QAction::triggered, this, &ViewerWindow::CopyRows);
    showSelectionAction_ = NewAction(tr("Show S&election…"), "showSelection", QKeySequence(Qt::CTRL | Qt::Key_E),
                                     "document-properties", QStyle::SP_FileDialogInfoView);
    showSelectionAction_->setToolTip(tr("Show the whole selection text"));
    connect(showSelectionAction_, &QAction::triggered, this, &ViewerWindow::ShowSelection);

    openDatabaseAction_ =
        NewAction(tr("&Open Database…"), "openDatabase", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                  "document-open", QStyle::SP_DialogOpenButton);
    connect(openDatabaseAction_, &QAction::triggered, this, &ViewerWindow::AskDatabase);
    openPostgreSqlAction_ =
        NewAction(tr("Open &PostgreSQL Database…"), "openPostgreSql", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                  "network-server", QStyle::SP_DriveNetIcon);
    connect(openPostgreSqlAction_, &QAction::triggered, this, &ViewerWindow::AskPostgreSql);
    saveSelectionAction_ = NewAction(tr("&Save Selection…"), "saveSelection", QKeySequence(Qt::CTRL | Qt::Key_S),
                                     "document-save", QStyle::SP_DialogSaveButton);
    saveSelectionAction_->setToolTip(tr("Save the conditions in force to a file (Ctrl+S)"));
    connect(saveSelectionAction_, &QAction::triggered, this, &ViewerWindow::AskSaveSelection);
    openSelectionAction_ = NewAction(tr("Open Se&lection…"), "openSelection", QKeySequence(Qt::CTRL | Qt::Key_O),
                                     "document-open-recent", QStyle::SP_DirOpenIcon);
    openSelectionAction_->setToolTip(tr("Apply the conditions saved in a file (Ctrl+O)"));
    connect(openSelectionAction_, &QAction::triggered, this, &ViewerWindow::AskOpenSelection);
    quitAction_ = NewAction(tr("&Quit"), "quit", QKeySequence(Qt::CTRL | Qt::Key_Q), "application-exit",
                            QStyle::SP_DialogCloseButton);
    connect(quitAction_, &QAction::triggered, this, &QWidget::close);

    aboutAction_ = NewAction(tr("&About Quarrin Viewer"), "about", QKeySequence(Qt::Key_F1), "help-about",
                             QStyle::SP_MessageBoxInformation);
    connect(aboutAction_, &QAction::triggered, this, &ViewerWindow::ShowAbout);
    shortcutsAction_ = NewAction(tr("&Keyboard Shortcuts"), "keyboardShortcuts", QKeySequence(Qt::CTRL | Qt::Key_F1),
                                 "preferences-desktop-keyboard", QStyle::SP_TitleBarContextHelpButton);
    connect(shortcutsAction_, &QAction::triggered, this, &ViewerWindow::ShowShortcuts);
}

void ViewerWindow::MakeMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(openDatabaseAction_);
    file->addAction(openPostgreSqlAction_);
    file->addSeparator();
    file->addAction(openSelectionAction_);
    file->addAction(saveSelectionAction_);
    file->addAction(exportAction_);
    recentMenu_ = file->addMenu(tr("&Recent Selections"));
    recentMenu_->setObjectName(QStringLiteral("recentSelections"));
    // Fills the menu for the first time; recentMenu_ must exist by now.
    UpdateRecentMenu();
    file->addSeparator();
    file->addAction(quitAction_);

    QMenu* records = menuBar()->addMenu(tr("&Records"));
    records->addAction(selectAction_);
    records->addAction(showAllAction_);
    records->addSeparator();
    records->addAction(showSelectionAction_);
    records->addAction(copyFormulaAction_);
    records->addAction(copyRowsAction_);
    records->addAction(copyWhereAction_);
    records->addAction(copyValuesAction_);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(shortcutsAction_);
    help->addAction(aboutAction_);

    QToolBar* toolBar = addToolBar(tr("Records"));
    toolBar->setObjectName(QStringLiteral("recordsToolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addAction(openDatabaseAction_);
    auto* tableLabel = new QLabel(tr("&Table:"), toolBar);
    tableChooser_ = new QComboBox(toolBar);
    tableChooser_->setObjectName(QStringLiteral("tableChooser"));
    tableChooser_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tableLabel->setBuddy(tableChooser_);
    tableLabel->setContentsMargins(6, 0, 4, 0);
    toolBar->addWidget(tableLabel);
    toolBar->addWidget(tableChooser_);
    // textActivated comes from the user's choice, not from filling the chooser in Show.
    connect(tableChooser_, &QComboBox::textActivated, this, &ViewerWindow::OpenTable);
    toolBar->addSeparator();
    toolBar->addAction(selectAction_);
    toolBar->addAction(showAllAction_);
    toolBar->addSeparator();
    toolBar->addAction(copyFormulaAction_);
    toolBar->addAction(copyWhereAction_);

    // The line's own menu offers what shows or copies the whole text.
    selectionLine_->setContextMenuPolicy(Qt::ActionsContextMenu);
    selectionLine_->addAction(showSelectionAction_);
    selectionLine_->addAction(copyFormulaAction_);
}

// Shows the versions and language the component reports. If asking for them fails, the box still
// opens, with the error's text in place of the module.
void ViewerWindow::ShowAbout()
{
    QString module = tr("(none)");
    QString language = tr("(unknown)");
    try {
        const host::LanguageReport report = session_->Language();
        module = QString::fromStdU16String(report.componentModule);
        // At least four hexadecimal digits, padded with zeros: 1031 is shown as 0x0407.
        language = QStringLiteral("0x%1").arg(report.localeId, 4, 16, QLatin1Char('0'));
        if (!report.resourceModule.empty())
            language += QStringLiteral(" (%1)").arg(QString::fromStdU16String(report.resourceModule));
    } catch (const std::exception& error) {
        module = QString::fromStdString(error.what());
    }
    // The text is HTML, so module and language are escaped first; an error message with "<" in it
    // would otherwise be read as markup. open() returns at once and the box deletes itself when
    // closed.
    auto* box =
        new QMessageBox(QMessageBox::Information, tr("About Quarrin Viewer"),
                        tr("<h3>Quarrin Viewer %1</h3><p>Component module: %2</p><p>Language: %3</p>")
                            .arg(QStringLiteral(MOVREL_VERSION), module.toHtmlEscaped(), language.toHtmlEscaped()),
                        QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("aboutViewer"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Builds the table from the actions themselves, so a changed shortcut or text shows up here
// unaided. A new action has to be added to this list to appear.
void ViewerWindow::ShowShortcuts()
{
    QString rows;
    // text() returns a copy, so taking out the "&" that marks the menu key ("E&xport Rows…"
    // becomes "Export Rows…") leaves the action unchanged.
    for (const QAction* action :
         {openDatabaseAction_, openPostgreSqlAction_, openSelectionAction_, saveSelectionAction_, exportAction_,
          quitAction_, selectAction_, showAllAction_, showSelectionAction_, copyFormulaAction_, copyRowsAction_,
          copyWhereAction_, copyValuesAction_, shortcutsAction_, aboutAction_})
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(action->shortcut().toString(QKeySequence::NativeText).toHtmlEscaped(),
                         action->text().remove(QLatin1Char('&')).toHtmlEscaped());
    rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                .arg(tr("Click on a column header"), tr("Sort by it; again: descending; a third time: unsorted"));
    rows +=
        QStringLiteral("<tr><td>Tab, Shift+Tab</td><td>%1</td></tr>").arg(tr("Move to the next part of the window"));
    rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(tr("Arrow keys"), tr("Move between the cells"));
    rows += QStringLiteral("<tr><td>Ctrl+Home, Ctrl+End</td><td>%1</td></tr>").arg(tr("First, last record"));
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, tr("Keyboard Shortcuts"),
                        QStringLiteral("<table cellspacing=\"4\">%1</table>").arg(rows), QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("keyboardShortcutsView"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A temporary message covers the count label while it is shown, but not the permanent widgets: the
// busy bar and Cancel stay visible and usable beside "Measuring the columns…".
void ViewerWindow::MakeStatusBar()
{
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("recordCount"));
    busyBar_ = new QProgressBar(this);
    busyBar_->setObjectName(QStringLiteral("busy"));
    busyBar_->setRange(0, 0);  // no steps to show: it only moves
    busyBar_->setMaximumWidth(120);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelCount"));
    connect(cancelButton_, &QPushButton::clicked, this, &ViewerWindow::Cancel);
    statusBar()->addWidget(countLabel_, 1);
    statusBar()->addPermanentWidget(busyBar_);
    statusBar()->addPermanentWidget(cancelButton_);
    busyBar_->hide();
    cancelButton_->hide();
}

QString ViewerWindow::SelectionText() const
{
    return QString::fromStdU16String(formula_);
}

// Replaces all conditions with ranges. They may take effect after this call returns, when the
// columns still have to be measured; ranges is therefore copied into the waiting action.
void ViewerWindow::SetConditions(const std::vector<host::ScenarioRange>& ranges)
{
    // Forgets an earlier refusal, so that refusal_ does not go on speaking of conditions that have
    // since been replaced.
    refusal_.clear();
    // Without conditions there is nothing to ask the control.
    if (ranges.empty())
        Apply(host::ControlReport{});
    else
        WhenMeasured([this, ranges] { ApplyConditions(ranges); });
}

// Has a control built from ranges and reads its report without showing a dialog. If the control
// refuses them, the conditions, filter and records in force remain.
void ViewerWindow::ApplyConditions(const std::vector<host::ScenarioRange>& ranges)
{
    try {
        std::unique_ptr<host::ControlAccess> control = session_->NewControl(ranges);
        Apply(host::ReadControl(*control, std::nullopt));
    } catch (const std::exception& error) {
        refusal_ = QString::fromStdString(error.what());
        Warn(tr("Conditions not applied"), refusal_);
    }
}

// Unlike SetConditions with no ranges, this asks the control, so formula_ gets the control's own
// words for an empty selection. It does not wait for measuring.
void ViewerWindow::ShowAllRecords()
{
    // The control words the empty selection as it words any other.
    try {
        std::unique_ptr<host::ControlAccess> control = session_->NewControl({});
        Apply(host::ReadControl(*control, std::nullopt));
    } catch (const std::exception& error) {
        Warn(tr("Show All Records"), QString::fromStdString(error.what()));
    }
}

void ViewerWindow::SelectRecords()
{
    WhenMeasured([this] { RunDialog(); });
}

// Opens the component's dialog with the conditions in force already set, and applies its report
// once the user accepts. Show() returning false ends here, before anything has changed.
void ViewerWindow::RunDialog()
{
    try {
        std::unique_ptr<host::ControlAccess> control = session_->NewControl(conditions_);
        if (!control->Show())
            return;  // Cancel leaves the conditions in force
        Apply(host::ReadControl(*control, true));
    } catch (const std::exception& error) {
        Warn(tr("Select Records"), QString::fromStdString(error.what()));
    }
}

// Runs then at once if the session's columns are measured; otherwise starts the measuring and
// keeps then for Measured to run. There is one place for a waiting action, so a second request
// replaces the first without starting a second job.
void ViewerWindow::WhenMeasured(std::function<void()> then)
{
    if (session_->Measured()) {
        then();
        return;
    }
    // Asked again while measuring: the later wish counts.
    afterMeasuring_ = std::move(then);
    if (measurer_->Running())
        return;
    // The job fills a copy of the description held by both lambdas, so the session's own stays
    // untouched while the measuring runs and is replaced in Measured after success.
    auto description = std::make_shared<TableDescription>(session_->Description());
    const int limit = session_->BrowseValueLimit();
    measurer_->Start([description, limit](const ViewerDatabase& connection,
                                          const std::atomic<bool>&) { MeasureTable(connection, limit, *description); },
                     [this, description](const JobOutcome& outcome) { Measured(outcome, std::move(*description)); });
    statusBar()->showMessage(tr("Measuring the columns…"));
    UpdateBusy();
}

// Ends the measuring: on success the session takes the description and the waiting action runs.
// After Cancel or a failure the action is dropped, the reason goes to refusal_, and the next
// request measures again.
void ViewerWindow::Measured(const JobOutcome& outcome, TableDescription description)
{
    statusBar()->clearMessage();
    UpdateBusy();
    // Taken out of the member before it runs, because the action may itself call WhenMeasured or
    // open another table, and both write to afterMeasuring_. A moved-from function has no certain
    // state, hence the explicit nullptr.
    std::function<void()> then = std::move(afterMeasuring_);
    afterMeasuring_ = nullptr;
    if (outcome.cancelled) {
        refusal_ = tr("Measuring the columns was cancelled: the conditions are not applied");
        statusBar()->showMessage(refusal_, 10000);
        return;
    }
    if (!outcome.problem.isEmpty()) {
        refusal_ = outcome.problem;
        Warn(tr("Records"), outcome.problem);
        return;
    }
    // Must precede then(), whose work relies on the measured columns.
    session_->SetMeasured(std::move(description));
    if (then)
        then();
}

// The one place where conditions take effect. The filter is made first, in a local variable; if
// that is refused, nothing has changed and false comes back. Otherwise conditions_, formula_ and
// filter_ change together, so that saving, copying and exporting agree with the records shown.
bool ViewerWindow::Apply(const host::ControlReport& report)
{
    SqlFilter filter;
    try {
        filter = session_->Filter(report);
    } catch (const FilterError& error) {
        // The previous filter stays.
        refusal_ = QString::fromStdString(error.what());
        Warn(tr("Conditions not applied"), refusal_);
        return false;
    }
    conditions_ = RangesOf(report);
    formula_ = report.formula;
    filter_ = filter;
    // "All records" is a label for the line alone: formula_ stays empty, and so does
    // SelectionText().
    selectionLine_->SetSelection(formula_.empty() ? tr("All records") : SelectionText());
    // The count runs beside the reading of the first rows.
    StartCount();
    // The formats go in before the query, so that they are in place when its first rows arrive.
    model_->SetCellFormats(session_->Description());
    model_->SetQuery(session_->Database(), session_->Rows(filter_), session_->Description().columnNames);
    return true;
}

// Shows the selection line's text in a window with wrapping, for selections too long for the line.
// It is a snapshot: conditions applied later do not change an open view.
void ViewerWindow::ShowSelection()
{
    auto* view = new QDialog(this);
    view->setObjectName(QStringLiteral("selectionView"));
    view->setWindowTitle(tr("Selection"));
    view->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(view);
    auto* text = new QPlainTextEdit(selectionLine_->text(), view);
    text->setObjectName(QStringLiteral("selectionFullText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, view);
    QPushButton* copy = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copySelection"));
    // Triggers the menu's action, so the button copies SelectionText(), not what is marked in the
    // text field.
    connect(copy, &QPushButton::clicked, copyFormulaAction_, &QAction::trigger);
    connect(buttons, &QDialogButtonBox::rejected, view, &QDialog::reject);
    layout->addWidget(buttons);
    view->resize(std::min(width(), 720), 320);
    view->open();
}

void ViewerWindow::StartCount()
{
    matches_.reset();
    countCancelled_ = false;
    // The last argument asks for the table's total as well, which is needed while total_ is empty.
    // Once known, it is kept through changes of the conditions.
    counter_->Start(session_->Table(), filter_, !total_.has_value());
    UpdateBusy();
    ShowCount();
}

// Takes in the counter's result. A total is kept even if the count of matches was then cancelled,
// so the next count need not fetch it again.
void ViewerWindow::CountFinished(const CountResult& result)
{
    UpdateBusy();
    if (result.total)
        total_ = result.total;
    if (result.cancelled) {
        countCancelled_ = true;
    } else if (!result.problem.isEmpty()) {
        Warn(tr("Records"), result.problem);
    } else {
        matches_ = result.matches;
        // Tells the model how many rows its query has, which is known once the count has run to
        // its end.
        model_->SetRowTotal(result.matches);
    }
    ShowCount();
}

// With 1200 matches out of 5000 the label gives both numbers; a total not yet known is shown as
// "?". After Cancel it says so and still gives the total if there is one.
void ViewerWindow::ShowCount()
{
    const QString total = total_ ? RecordCountText(*total_) : QStringLiteral("?");
    if (matches_)
        countLabel_->setText(tr("%1 of %2 records").arg(RecordCountText(*matches_), total));
    else if (countCancelled_)
        countLabel_->setText(tr("Count cancelled (of %1 records)").arg(total));
    else
        countLabel_->setText(tr("Counting records…"));
}

// Stops whatever is running, as one button serves all three. Cancelled measuring comes back
// through Measured, which drops the waiting action; a cancelled count comes back through
// CountFinished.
void ViewerWindow::Cancel()
{
    if (counter_)
        counter_->Cancel();
    if (measurer_)
        measurer_->Cancel();
    model_->Cancel();
}

// Works out from the workers and the model whether the window is busy, and shows it. It can be
// called at any change of state and as often as needed. Counting and measuring show at once, a
// page read after kQuickReadMilliseconds, so that quick scrolling does not make the display
// flicker.
void ViewerWindow::UpdateBusy()
{
    const bool reading = model_->Reading();
    // readingFor_ is valid exactly while a read has been noticed, and starts once per read, so
    // repeated calls do not set its time back.
    if (!reading)
        readingFor_.invalidate();
    else if (!readingFor_.isValid())
        readingFor_.start();
    const bool slowRead = reading && readingFor_.elapsed() >= kQuickReadMilliseconds;
    // A read noticed at 0 ms is looked at again at 150 ms. If it ended at 60 ms and another began
    // at 100 ms, the timer finds that one 50 ms old and starts anew; at 300 ms it is 200 ms old
    // and is shown.
    if (reading && !slowRead && !readingShown_.isActive())
        readingShown_.start(kQuickReadMilliseconds);
    const bool busy = Working() || slowRead;
    busyBar_->setVisible(busy);
    cancelButton_->setVisible(busy);
    // Override cursors are stacked, so each one set needs one restore. Going on only when the
    // state changes keeps the two in pairs; the destructor restores one still set.
    if (busy == busyShown_)
        return;
    busyShown_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool ViewerWindow::Working() const
{
    // Between two sessions there are no workers.
    return (counter_ && counter_->Running()) || (measurer_ && measurer_->Running());
}

// Keeps handling events until count, measuring and reading have ended, since their results are
// taken in through the event loop. It sleeps between events, and user input is handled meanwhile
// too. A message box left open does not hold it up.
void ViewerWindow::WaitUntilIdle()
{
    while (Working() || model_->Reading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Reports a problem without stopping the caller: open() returns at once, unlike exec(), so the
// code after a Warn runs while the box is still on the screen. The status bar repeats the message
// for ten seconds.
void ViewerWindow::Warn(const QString& title, const QString& message)
{
    statusBar()->showMessage(message, 10000);
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("viewerMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace movrel::viewer
