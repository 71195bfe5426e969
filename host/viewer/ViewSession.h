// One viewer over one table: the database, the description of the table's
// columns, and the control that edits the conditions in force. Each round of
// selecting starts a fresh control, describes every column and the
// conditions in force to it, and reads the edited ranges back through
// GetRange; the filter is built from those ranges alone. The session is used
// on the window's thread; measuring may run elsewhere on a copy of the
// description (see Measure and SetMeasured).
#pragma once

#include "host/ControlAccess.h"
#include "host/ControlReport.h"
#include "host/LanguageReport.h"
#include "host/Scenario.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/RowPaging.h"
#include "host/viewer/TableDescription.h"
#include "host/viewer/ViewerDatabase.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace movrel::viewer {

class ViewSession {
public:
    ViewSession(std::unique_ptr<ViewerDatabase> database, const QString& table, int browseValueLimit);

    const ViewerDatabase& Database() const { return *database_; }
    // The columns; their sizes and browse values once a control was made.
    const TableDescription& Description() const { return description_; }
    const QString& Table() const { return description_.table; }
    int BrowseValueLimit() const { return browseValueLimit_; }
    // The order the rows are shown in, with the table's key.
    const RowOrder& Order() const { return order_; }

    // True once the table is measured (the sizes, the integer columns beyond
    // 32 bits, the browse values), as a control needs it.
    bool Measured() const { return measured_; }
    // Measures the table on the session's own connection.
    void Measure();
    // Takes a description measured on a connection of another thread.
    void SetMeasured(TableDescription description);

    // The ranges of a scenario file: the scenario format without "fields"
    // (the fields are the table's columns). InputError naming the place.
    std::vector<host::ScenarioRange> ReadScenarioRanges(const QByteArray& json) const;

    // A new control with every column and the given conditions described to
    // it; the table is measured first when it is not yet.
    std::unique_ptr<host::ControlAccess> NewControl(const std::vector<host::ScenarioRange>& ranges);

    // The language a new control takes and the modules it runs from.
    host::LanguageReport Language() const;

    // The filter of the ranges the control holds now (FilterError when one
    // cannot be translated).
    SqlFilter Filter(const host::ControlReport& report) const;
    // The rows that filter keeps, in the session's order.
    PagedQuery Rows(const SqlFilter& filter) const;

private:
    std::unique_ptr<ViewerDatabase> database_;
    int browseValueLimit_;
    // Measured when the first control needs it, so that a window opens at once.
    TableDescription description_;
    bool measured_ = false;
    RowOrder order_;
};

// The conditions of a report, as a scenario gives them to a new control.
std::vector<host::ScenarioRange> RangesOf(const host::ControlReport& report);

}  // namespace movrel::viewer
