/*
 * Holds an open database with the description of one table and derives from them a filled control,
 * an SQL filter and the query for the rows. The constructor learns only the columns; sizes and
 * browse values arrive through Measure or SetMeasured. Conditions go into a control as ranges,
 * come back in a ControlReport, and Filter turns that into SQL.
 */
#include "host/viewer/ViewSession.h"

#include "host/ComponentActivation.h"
#include "host/HostErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>

namespace movrel::viewer {

// description_ reads database_, and order_ reads both. Members are initialised in the order the
// class declares them, so the declaration must keep these three in that order.
ViewSession::ViewSession(std::unique_ptr<ViewerDatabase> database, const QString& table, int browseValueLimit)
    : database_(std::move(database)), browseValueLimit_(browseValueLimit),
      description_(DescribeColumns(*database_, table)),
      order_(TableRowOrder(*database_, table, description_.columnNames))
{}

void ViewSession::Measure()
{
    MeasureTable(*database_, browseValueLimit_, description_);
    // Set only after success: if measuring throws, the next NewControl tries again.
    measured_ = true;
}

// Replaces the whole description but not order_, so it must describe the same table.
void ViewSession::SetMeasured(TableDescription description)
{
    description_ = std::move(description);
    measured_ = true;
}

std::vector<host::ScenarioRange> ViewSession::ReadScenarioRanges(const QByteArray& json) const
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (document.isObject()) {
        QJsonObject top = document.object();
        if (top.contains(QLatin1String("fields")))
            throw host::InputError("\"fields\" has no place here: the fields are the columns of the table");
        // The ranges are checked against the table's columns, as against a
        // scenario's own fields.
        QJsonArray fields;
        // A name is all these fields carry; only the ranges of the parsed scenario are kept.
        for (const ColumnDescription& column : description_.columns)
            fields.append(QJsonObject{{QStringLiteral("name"), column.name}});
        top.insert(QStringLiteral("fields"), fields);
        return host::ParseScenario(QJsonDocument(top).toJson()).ranges;
    }
    return host::ParseScenario(json).ranges;  // words the syntax error
}

std::unique_ptr<host::ControlAccess> ViewSession::NewControl(const std::vector<host::ScenarioRange>& ranges)
{
    // The pass over the table happens at most once here; later controls reuse its result.
    if (!measured_)
        Measure();
    com::ComPtr<IUnknown> created =
        host::CreateControl(host::EarlyBoundInterface(), host::DefaultModuleFile(), std::cerr);
    // The access holds its own reference to the control.
    std::unique_ptr<host::ControlAccess> control = host::EarlyBoundControl(created.Get());
    host::Scenario scenario;
    scenario.fields = ScenarioFields(description_);
    scenario.ranges = ranges;
    host::FillControl(*control, scenario);
    return control;
}

// Creates a control just for this question, so it needs neither fields nor a measured table.
host::LanguageReport ViewSession::Language() const
{
    com::ComPtr<IUnknown> created =
        host::CreateControl(host::EarlyBoundInterface(), host::DefaultModuleFile(), std::cerr);
    return host::ReadLanguage(created.Get());
}

SqlFilter ViewSession::Filter(const host::ControlReport& report) const
{
    return BuildFilter(report.ranges, description_, database_->Dialect());
}

PagedQuery ViewSession::Rows(const SqlFilter& filter) const
{
    return PagedQuery{database_->Dialect(), description_.table, filter, order_};
}

// Turns what was read from one control into ranges that NewControl can put into the next.
std::vector<host::ScenarioRange> RangesOf(const host::ControlReport& report)
{
    std::vector<host::ScenarioRange> ranges;
    for (const host::ReportedRange& read : report.ranges) {
        host::ScenarioRange range;
        range.field = read.field;
        range.operation = read.operation;
        range.selectWithinRange = read.selectWithinRange;
        range.inclusive = read.inclusive;
        range.values = read.values;
        ranges.push_back(std::move(range));
    }
    return ranges;
}

}  // namespace movrel::viewer
