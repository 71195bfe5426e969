// What `quarrin view --json` prints for a report holding every kind of
// value: database values of each type, 64-bit integers at their limits,
// texts that need escaping, and the control's fields with their values.
#include "host/viewer/ViewReport.h"
#include "model/ValueTypes.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <limits>

namespace movrel::viewer {
namespace {

// Builds the report whose full output the first test spells out as one string. Each value set here
// answers to one place in that string, so a value added, removed or moved here needs the same
// change there.
ViewReport EveryValueType()
{
    ViewReport report;
    report.table = QStringLiteral("Orders \"2024\"");
    host::ReportedField name;
    // The line break must come out as the escape \n, while the character beyond U+FFFF, two UTF-16
    // units, is expected as its four UTF-8 bytes and not as escapes.
    name.name = u"Name\n\U0001F600";
    name.type = vqStringField;
    name.size = 40;
    name.values.push_back(com::OwnedVariant::String(u"a \"b\" \\ c\t\u0001"));
    // Text that looks like a QString::arg placeholder has to pass through unchanged; a writer that
    // filled a template in several passes would replace the %1 inside the value.
    name.values.push_back(com::OwnedVariant::String(u"100% %1"));
    report.control.fields.push_back(std::move(name));
    host::ReportedField quantity;
    quantity.name = u"Qty";
    quantity.type = vqInt32sField;
    quantity.values.push_back(com::OwnedVariant::Int32(std::numeric_limits<LONG>::min()));
    quantity.values.push_back(com::OwnedVariant::Double(0.1));
    // Whole days count from 1899-12-30 and the fraction is the time of day: 0.59375 * 24 = 14.25
    // hours, which is 14:15.
    quantity.values.push_back(com::OwnedVariant::Date(36925.59375));  // 2001-02-03 14:15
    quantity.values.push_back(com::OwnedVariant());
    report.control.fields.push_back(std::move(quantity));
    report.control.fields.push_back(host::ReportedField{u"Empty", vqBlobField, 0, {}});
    report.control.formula = u"{Name} = \"a\"";
    report.control.sql = u"Name = 'a'";
    report.filter.where = QStringLiteral("\"Name\" = ? AND \"Qty\" > ?");
    // The largest 64-bit integer must keep all its digits. Through a double it would round up to
    // 9223372036854775808.
    report.filter.parameters = {QStringLiteral("a"), QVariant(qint64{std::numeric_limits<std::int64_t>::max()})};
    report.matches = std::numeric_limits<qint64>::max();
    report.total = std::numeric_limits<qint64>::min();
    report.sample.columns = {QStringLiteral("Name"), QStringLiteral("Qty \u00E9")};
    // Each integer type at its limit: the third exceeds a signed 64-bit integer, and the last
    // would read as -1 if it were taken as a signed 32-bit one.
    report.sample.rows.push_back({QVariant(qint64{std::numeric_limits<std::int64_t>::max()}),
                                  QVariant(qint64{std::numeric_limits<std::int64_t>::min()}),
                                  QVariant(quint64{std::numeric_limits<std::uint64_t>::max()}),
                                  QVariant(std::numeric_limits<int>::min()), QVariant(4294967295U)});
    // The expected forms are 1e+21 for the large number, a plain 0 for negative zero and null for
    // a QVariant that has a type but no value.
    report.sample.rows.push_back({QVariant(0.1), QVariant(1e21), QVariant(-0.0), QVariant(1.5F), QVariant(true),
                                  QVariant(QMetaType(QMetaType::Int))});
    // Dates and times are expected in ISO form and a byte array as null. The slash and U+2028 stay
    // unescaped, though the quotes and the line break beside them are escaped.
    report.sample.rows.push_back({QVariant(QDate(2001, 2, 3)),
                                  QVariant(QDateTime(QDate(2001, 2, 3), QTime(14, 15, 16))),
                                  QVariant(QTime(23, 59, 59)), QVariant(QByteArray("\x01\x02")),
                                  QVariant(QStringLiteral("line\nbreak \"\U0001F600\" / \u2028"))});
    // An answer of false is printed as false; the second test leaves the member unset and gets
    // null.
    report.accepted = false;
    return report;
}

// Compares the whole text, so the order of the keys, the indentation, the missing space after
// commas inside lists and the final line break are all fixed here.
TEST(ViewReport, WritesEveryValueTypeAsHostsReadIt)
{
    EXPECT_EQ(ViewReportJson(EveryValueType()),
              "{\n"
              "  \"table\": \"Orders \\\"2024\\\"\",\n"
              "  \"fields\": [\n"
              "    {\"name\": \"Name\\n\xF0\x9F\x98\x80\", \"type\": 12, \"size\": 40, \"values\": [\"a \\\"b\\\" \\\\ "
              "c\\t\\u0001\",\"100% %1\"]},\n"
              "    {\"name\": \"Qty\", \"type\": 5, \"size\": 0, \"values\": "
              "[-2147483648,0.1,\"2001-02-03T14:15:00\",null]},\n"
              "    {\"name\": \"Empty\", \"type\": 15, \"size\": 0, \"values\": []}\n"
              "  ],\n"
              "  \"formula\": \"{Name} = \\\"a\\\"\",\n"
              "  \"sql\": \"Name = 'a'\",\n"
              "  \"where\": \"\\\"Name\\\" = ? AND \\\"Qty\\\" > ?\",\n"
              "  \"parameters\": [\"a\",9223372036854775807],\n"
              "  \"matches\": 9223372036854775807,\n"
              "  \"total\": -9223372036854775808,\n"
              "  \"columns\": [\"Name\",\"Qty \xC3\xA9\"],\n"
              "  \"rows\": [\n"
              "    [9223372036854775807,-9223372036854775808,18446744073709551615,-2147483648,4294967295],\n"
              "    [0.1,1e+21,0,1.5,true,null],\n"
              "    [\"2001-02-03\",\"2001-02-03T14:15:16\",\"23:59:59\",null,\"line\\nbreak \\\"\xF0\x9F\x98\x80\\\" / "
              "\xE2\x80\xA8"
              "\"]\n"
              "  ],\n"
              "  \"accepted\": false\n"
              "}\n");
}

// A report nobody filled still prints every key, so a reader can rely on them: lists as [], counts
// as 0 and the unanswered dialog as null.
TEST(ViewReport, WritesEmptyListsAndNoDialogCompactly)
{
    ViewReport report;
    EXPECT_EQ(ViewReportJson(report), "{\n"
                                      "  \"table\": \"\",\n"
                                      "  \"fields\": [],\n"
                                      "  \"formula\": \"\",\n"
                                      "  \"sql\": \"\",\n"
                                      "  \"where\": \"\",\n"
                                      "  \"parameters\": [],\n"
                                      "  \"matches\": 0,\n"
                                      "  \"total\": 0,\n"
                                      "  \"columns\": [],\n"
                                      "  \"rows\": [],\n"
                                      "  \"accepted\": null\n"
                                      "}\n");
}

}  // namespace
}  // namespace movrel::viewer
