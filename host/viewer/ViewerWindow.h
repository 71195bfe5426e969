// The report viewer's main window: the table's rows in a view that fetches
// them as they are scrolled to, the selection text of the conditions in
// force in a line above them, "N of M records" in the status bar, and the
// "Select Records..." action that runs the selection dialog.
#pragma once

#include "host/ControlReport.h"
#include "host/Scenario.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/RecordCounter.h"
#include "host/viewer/ViewSession.h"

#include <QMainWindow>

#include <memory>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace movrel::viewer {

class RecordModel;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(const ViewSession& session, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Makes ranges the conditions in force and filters by them; false (and a
    // message) when one of them cannot filter the table.
    bool SetConditions(const std::vector<host::ScenarioRange>& ranges);

    // Runs the selection dialog over the conditions in force; after OK the
    // edited conditions filter the view.
    void SelectRecords();

    // Returns when no count is running.
    void WaitUntilIdle();

    const SqlFilter& Filter() const { return filter_; }
    QString SelectionText() const;

private:
    bool Apply(const host::ControlReport& report);
    void ShowRows();
    void StartCount();
    void CountFinished(const CountResult& result);
    void ShowCount();
    void UpdateBusy();
    void closeEvent(QCloseEvent* event) override;
    void Warn(const QString& title, const QString& message);

    const ViewSession& session_;
    std::vector<host::ScenarioRange> conditions_;
    std::u16string formula_;
    SqlFilter filter_;
    std::optional<qint64> total_;
    std::optional<qint64> matches_;
    bool countCancelled_ = false;
    bool fetching_ = false;
    bool fetchCancelled_ = false;
    bool closeAfterFetch_ = false;
    bool busyCursor_ = false;

    QAction* selectAction_;
    QAction* copyFormulaAction_;
    QAction* copyWhereAction_;
    QLabel* selectionLine_;
    QTableView* records_;
    RecordModel* model_;
    std::unique_ptr<ViewerDatabase> rowsConnection_;
    QLabel* countLabel_;
    QProgressBar* busyBar_;
    QPushButton* cancelButton_;
    RecordCounter counter_;
};

}  // namespace movrel::viewer
