// A saved selection: the conditions in force written as a scenario file
// that quarrin and "quarrin view --scenario" read, with the selection text
// beside them for people who read the file:
//
//   {"formula": "{Country} = \"USA\"",
//    "ranges": [{"field": "Country", "operation": 2, "selectWithinRange": false,
//                "inclusive": false, "values": ["USA"]}]}
//
// Reading one back checks it against the table before anything is applied:
// every range must name a column the viewer describes and every value must
// filter that column, so a file made for another table is refused whole.
#pragma once

#include "host/ControlReport.h"
#include "host/HostErrors.h"
#include "host/Scenario.h"
#include "host/viewer/TableDescription.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace movrel::viewer {

// A selection file that does not fit the table: every problem, each naming
// the range, its field and what is wrong.
class SelectionFileError : public host::InputError {
public:
    SelectionFileError(const QString& file, const QStringList& problems);
    const QStringList& Problems() const { return problems_; }

private:
    QStringList problems_;
};

// The file's text: the ranges in the control's order, indented, UTF-8.
QByteArray SelectionJson(const std::vector<host::ReportedRange>& ranges, const QString& formula);

// Writes the file whole or not at all (an earlier file of that name stays
// when writing fails). InputError naming the file and the reason.
void SaveSelectionFile(const QString& file, const std::vector<host::ReportedRange>& ranges, const QString& formula);

// The ranges of json, checked against table (see above). InputError for a
// file that is no scenario (naming the place), SelectionFileError for one
// that does not fit the table.
std::vector<host::ScenarioRange> ReadSelection(const QByteArray& json, const TableDescription& table,
                                               SqlDialect dialect, const QString& file = QString());

// The same for a file on disk.
std::vector<host::ScenarioRange> OpenSelectionFile(const QString& file, const TableDescription& table,
                                                   SqlDialect dialect);

// The ranges as the control reports them, with the control's defaults for
// what a scenario leaves out (any value, both flags false).
std::vector<host::ReportedRange> ReportedRanges(const std::vector<host::ScenarioRange>& ranges);

}  // namespace movrel::viewer
