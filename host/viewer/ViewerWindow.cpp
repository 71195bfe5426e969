#include "host/viewer/ViewerWindow.h"

#include "host/HostErrors.h"
#include "host/viewer/RecordModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QSqlDriver>

#include <sqlite3.h>

namespace movrel::viewer {
namespace {

// While a SQLite query of the window runs, SQLite calls back every few
// thousand steps: after a moment the window shows that it is busy, handles
// its events (the Cancel button among them) and stops the query when asked.
class FetchProgress {
public:
    FetchProgress(const QSqlDatabase& connection, std::function<bool()> keepGoing) : keepGoing_(std::move(keepGoing))
    {
        const QVariant handle = connection.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            handle_ = *static_cast<sqlite3* const*>(handle.constData());
        if (handle_)
            sqlite3_progress_handler(handle_, 10000, &FetchProgress::Step, this);
        clock_.start();
    }
    ~FetchProgress()
    {
        if (handle_)
            sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
    }
    FetchProgress(const FetchProgress&) = delete;
    FetchProgress& operator=(const FetchProgress&) = delete;

private:
    static int Step(void* self)
    {
        auto* progress = static_cast<FetchProgress*>(self);
        constexpr qint64 kQuickQueryMilliseconds = 100;
        if (progress->clock_.elapsed() < kQuickQueryMilliseconds)
            return 0;
        return progress->keepGoing_() ? 0 : 1;
    }

    std::function<bool()> keepGoing_;
    sqlite3* handle_ = nullptr;
    QElapsedTimer clock_;
};

}  // namespace

ViewerWindow::ViewerWindow(const ViewSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session), counter_(session.Database())
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(session.Table(), session.Database().Location()));

    selectAction_ = new QAction(tr("&Select Records…"), this);
    selectAction_->setObjectName(QStringLiteral("selectRecords"));
    selectAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    selectAction_->setToolTip(tr("Choose the conditions the records meet (Ctrl+R)"));
    connect(selectAction_, &QAction::triggered, this, &ViewerWindow::SelectRecords);

    copyFormulaAction_ = new QAction(tr("Copy &Formula"), this);
    copyFormulaAction_->setObjectName(QStringLiteral("copyFormula"));
    connect(copyFormulaAction_, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(QString::fromStdU16String(formula_)); });
    copyWhereAction_ = new QAction(tr("Copy SQL &WHERE"), this);
    copyWhereAction_->setObjectName(QStringLiteral("copyWhere"));
    connect(copyWhereAction_, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(filter_.where); });

    QMenu* records = menuBar()->addMenu(tr("&Records"));
    records->addAction(selectAction_);
    records->addSeparator();
    records->addAction(copyFormulaAction_);
    records->addAction(copyWhereAction_);
    records->addSeparator();
    QAction* quit = records->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QToolBar* toolBar = addToolBar(tr("Records"));
    toolBar->setObjectName(QStringLiteral("recordsToolBar"));
    toolBar->setMovable(false);
    toolBar->addAction(selectAction_);
    toolBar->addSeparator();
    toolBar->addAction(copyFormulaAction_);
    toolBar->addAction(copyWhereAction_);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    selectionLine_ = new QLabel(central);
    selectionLine_->setObjectName(QStringLiteral("selectionText"));
    selectionLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    selectionLine_->setWordWrap(true);
    records_ = new QTableView(central);
    records_->setObjectName(QStringLiteral("records"));
    records_->setSelectionBehavior(QAbstractItemView::SelectRows);
    records_->verticalHeader()->setDefaultSectionSize(records_->fontMetrics().height() + 6);
    model_ = new RecordModel(this);
    records_->setModel(model_);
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

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("recordCount"));
    busyBar_ = new QProgressBar(this);
    busyBar_->setObjectName(QStringLiteral("busy"));
    busyBar_->setRange(0, 0);  // no steps to show: it only moves
    busyBar_->setMaximumWidth(120);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelCount"));
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        fetchCancelled_ = fetching_;
        counter_.Cancel();
    });
    statusBar()->addWidget(countLabel_, 1);
    statusBar()->addPermanentWidget(busyBar_);
    statusBar()->addPermanentWidget(cancelButton_);
    UpdateBusy();
    connect(&counter_, &RecordCounter::finished, this, &ViewerWindow::CountFinished);

    SetConditions({});
}

ViewerWindow::~ViewerWindow()
{
    // The rows' query goes before its connection.
    model_->Clear();
}

QString ViewerWindow::SelectionText() const
{
    return QString::fromStdU16String(formula_);
}

bool ViewerWindow::SetConditions(const std::vector<host::ScenarioRange>& ranges)
{
    // Without conditions there is nothing to ask the control.
    if (ranges.empty())
        return Apply(host::ControlReport{});
    try {
        std::unique_ptr<host::ControlAccess> control = session_.NewControl(ranges);
        return Apply(host::ReadControl(*control, std::nullopt));
    } catch (const std::exception& error) {
        Warn(tr("Conditions not applied"), QString::fromStdString(error.what()));
        return false;
    }
}

void ViewerWindow::SelectRecords()
{
    try {
        std::unique_ptr<host::ControlAccess> control = session_.NewControl(conditions_);
        if (!control->Show())
            return;  // Cancel leaves the conditions in force
        Apply(host::ReadControl(*control, true));
    } catch (const std::exception& error) {
        Warn(tr("Select Records"), QString::fromStdString(error.what()));
    }
}

bool ViewerWindow::Apply(const host::ControlReport& report)
{
    SqlFilter filter;
    try {
        filter = session_.Filter(report);
    } catch (const FilterError& error) {
        // The previous filter stays.
        Warn(tr("Conditions not applied"), QString::fromStdString(error.what()));
        return false;
    }
    conditions_ = RangesOf(report);
    formula_ = report.formula;
    filter_ = filter;
    selectionLine_->setText(formula_.empty() ? tr("All records") : QString::fromStdU16String(formula_));
    // The count runs beside the fetch; Cancel stops both.
    StartCount();
    ShowRows();
    return true;
}

void ViewerWindow::ShowRows()
{
    // Nothing reads the model while its query runs. Each query has a
    // connection of its own: closing it stops the previous one at once.
    records_->setModel(nullptr);
    model_->Clear();
    rowsConnection_.reset();
    selectAction_->setEnabled(false);
    fetching_ = true;
    fetchCancelled_ = false;
    try {
        rowsConnection_ = session_.Database().Clone();
        rowsConnection_->Connect();
        const FetchProgress progress(rowsConnection_->Connection(), [this] {
            UpdateBusy();
            QApplication::processEvents();
            return !fetchCancelled_;
        });
        QSqlQuery query(rowsConnection_->Connection());
        query.setForwardOnly(true);
        query.prepare(RowsSql(session_.Database().Dialect(), session_.Table(), filter_));
        for (const QVariant& parameter : filter_.parameters)
            query.addBindValue(parameter);
        if (query.exec())
            model_->SetQuery(std::move(query), session_.Description().columnNames);
        else if (!fetchCancelled_)
            Warn(tr("Records"), query.lastError().text());
    } catch (const host::InputError& error) {
        Warn(tr("Records"), QString::fromStdString(error.what()));
    }
    fetching_ = false;
    selectAction_->setEnabled(true);
    records_->setModel(model_);
    UpdateBusy();
    if (closeAfterFetch_)
        close();
}

void ViewerWindow::StartCount()
{
    matches_.reset();
    countCancelled_ = false;
    counter_.Start(session_.Table(), filter_, !total_.has_value());
    UpdateBusy();
    ShowCount();
}

void ViewerWindow::CountFinished(const CountResult& result)
{
    UpdateBusy();
    if (result.total)
        total_ = result.total;
    if (result.cancelled)
        countCancelled_ = true;
    else if (!result.problem.isEmpty())
        Warn(tr("Records"), result.problem);
    else
        matches_ = result.matches;
    ShowCount();
}

void ViewerWindow::ShowCount()
{
    const QString total = total_ ? QString::number(*total_) : QStringLiteral("?");
    if (matches_)
        countLabel_->setText(tr("%1 of %2 records").arg(*matches_).arg(total));
    else if (countCancelled_)
        countLabel_->setText(tr("Count cancelled (of %1 records)").arg(total));
    else
        countLabel_->setText(tr("Counting records…"));
}

void ViewerWindow::UpdateBusy()
{
    const bool busy = fetching_ || counter_.Running();
    busyBar_->setVisible(busy);
    cancelButton_->setVisible(busy);
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    // The query under way belongs to this window: it stops first.
    if (fetching_) {
        fetchCancelled_ = true;
        closeAfterFetch_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void ViewerWindow::WaitUntilIdle()
{
    while (counter_.Running() || fetching_)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ViewerWindow::Warn(const QString& title, const QString& message)
{
    statusBar()->showMessage(message, 10000);
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("viewerMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace movrel::viewer
