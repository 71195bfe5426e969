#include "host/viewer/ViewerWindow.h"

#include "host/viewer/RecordModel.h"
#include "host/viewer/SelectionLine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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

ViewerWindow::ViewerWindow(ViewSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session), counter_(session.Database()), measurer_(session.Database())
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(session.Table(), session.Database().Location()));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    selectionLine_ = new SelectionLine(central);
    selectionLine_->setObjectName(QStringLiteral("selectionText"));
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

    MakeActions();
    MakeStatusBar();
    connect(&counter_, &RecordCounter::finished, this, &ViewerWindow::CountFinished);
    connect(model_, &RecordModel::readingChanged, this, &ViewerWindow::UpdateBusy);
    connect(model_, &RecordModel::readFailed, this, [this](const QString& message) { Warn(tr("Records"), message); });
    // Scrolling after Cancel reads again.
    connect(records_->verticalScrollBar(), &QScrollBar::valueChanged, model_, &RecordModel::Resume);
    readingShown_.setSingleShot(true);
    connect(&readingShown_, &QTimer::timeout, this, &ViewerWindow::UpdateBusy);

    Apply(host::ControlReport{});
}

ViewerWindow::~ViewerWindow()
{
    // The reads stop before the window's parts go.
    model_->Clear();
    if (busyShown_)
        QApplication::restoreOverrideCursor();
}

void ViewerWindow::MakeActions()
{
    selectAction_ = new QAction(tr("&Select Records…"), this);
    selectAction_->setObjectName(QStringLiteral("selectRecords"));
    selectAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    selectAction_->setToolTip(tr("Choose the conditions the records meet (Ctrl+R)"));
    connect(selectAction_, &QAction::triggered, this, &ViewerWindow::SelectRecords);

    copyFormulaAction_ = new QAction(tr("Copy &Formula"), this);
    copyFormulaAction_->setObjectName(QStringLiteral("copyFormula"));
    connect(copyFormulaAction_, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(SelectionText()); });
    copyWhereAction_ = new QAction(tr("Copy SQL &WHERE"), this);
    copyWhereAction_->setObjectName(QStringLiteral("copyWhere"));
    connect(copyWhereAction_, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(filter_.where); });
    showSelectionAction_ = new QAction(tr("Show S&election…"), this);
    showSelectionAction_->setObjectName(QStringLiteral("showSelection"));
    showSelectionAction_->setToolTip(tr("Show the whole selection text"));
    connect(showSelectionAction_, &QAction::triggered, this, &ViewerWindow::ShowSelection);

    QMenu* records = menuBar()->addMenu(tr("&Records"));
    records->addAction(selectAction_);
    records->addSeparator();
    records->addAction(showSelectionAction_);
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

    // The line's own menu offers what shows or copies the whole text.
    selectionLine_->setContextMenuPolicy(Qt::ActionsContextMenu);
    selectionLine_->addAction(showSelectionAction_);
    selectionLine_->addAction(copyFormulaAction_);
}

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

void ViewerWindow::SetConditions(const std::vector<host::ScenarioRange>& ranges)
{
    refusal_.clear();
    // Without conditions there is nothing to ask the control.
    if (ranges.empty())
        Apply(host::ControlReport{});
    else
        WhenMeasured([this, ranges] { ApplyConditions(ranges); });
}

void ViewerWindow::ApplyConditions(const std::vector<host::ScenarioRange>& ranges)
{
    try {
        std::unique_ptr<host::ControlAccess> control = session_.NewControl(ranges);
        Apply(host::ReadControl(*control, std::nullopt));
    } catch (const std::exception& error) {
        refusal_ = QString::fromStdString(error.what());
        Warn(tr("Conditions not applied"), refusal_);
    }
}

void ViewerWindow::SelectRecords()
{
    WhenMeasured([this] { RunDialog(); });
}

void ViewerWindow::RunDialog()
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

void ViewerWindow::WhenMeasured(std::function<void()> then)
{
    if (session_.Measured()) {
        then();
        return;
    }
    // Asked again while measuring: the later wish counts.
    afterMeasuring_ = std::move(then);
    if (measurer_.Running())
        return;
    auto description = std::make_shared<TableDescription>(session_.Description());
    const int limit = session_.BrowseValueLimit();
    measurer_.Start([description, limit](const ViewerDatabase& connection,
                                         const std::atomic<bool>&) { MeasureTable(connection, limit, *description); },
                    [this, description](const JobOutcome& outcome) { Measured(outcome, std::move(*description)); });
    statusBar()->showMessage(tr("Measuring the columns…"));
    UpdateBusy();
}

void ViewerWindow::Measured(const JobOutcome& outcome, TableDescription description)
{
    statusBar()->clearMessage();
    UpdateBusy();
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
    session_.SetMeasured(std::move(description));
    if (then)
        then();
}

bool ViewerWindow::Apply(const host::ControlReport& report)
{
    SqlFilter filter;
    try {
        filter = session_.Filter(report);
    } catch (const FilterError& error) {
        // The previous filter stays.
        refusal_ = QString::fromStdString(error.what());
        Warn(tr("Conditions not applied"), refusal_);
        return false;
    }
    conditions_ = RangesOf(report);
    formula_ = report.formula;
    filter_ = filter;
    selectionLine_->SetSelection(formula_.empty() ? tr("All records") : SelectionText());
    // The count runs beside the reading of the first rows.
    StartCount();
    model_->SetQuery(session_.Database(), session_.Rows(filter_), session_.Description().columnNames);
    return true;
}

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
    counter_.Start(session_.Table(), filter_, !total_.has_value());
    UpdateBusy();
    ShowCount();
}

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
        model_->SetRowTotal(result.matches);
    }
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

void ViewerWindow::Cancel()
{
    counter_.Cancel();
    measurer_.Cancel();
    model_->Cancel();
}

void ViewerWindow::UpdateBusy()
{
    const bool reading = model_->Reading();
    if (!reading)
        readingFor_.invalidate();
    else if (!readingFor_.isValid())
        readingFor_.start();
    const bool slowRead = reading && readingFor_.elapsed() >= kQuickReadMilliseconds;
    if (reading && !slowRead && !readingShown_.isActive())
        readingShown_.start(kQuickReadMilliseconds);
    const bool busy = counter_.Running() || measurer_.Running() || slowRead;
    busyBar_->setVisible(busy);
    cancelButton_->setVisible(busy);
    if (busy == busyShown_)
        return;
    busyShown_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ViewerWindow::WaitUntilIdle()
{
    while (counter_.Running() || measurer_.Running() || model_->Reading())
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
