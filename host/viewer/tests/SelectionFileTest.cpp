// Saved selections: written from the control's ranges, read back into a new
// control with the same ranges and the same count of rows, refused whole
// with every problem named when they do not fit the table; the list of
// recent files.
#include "host/ComponentActivation.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RecentSelections.h"
#include "host/viewer/SelectionFile.h"
#include "host/viewer/ViewCommand.h"
#include "host/viewer/tests/TestDatabases.h"
#include "host/viewer/tests/ViewerProgram.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace movrel::viewer::testing {
namespace {

// The check is an EXPECT because an ASSERT returns without a value and cannot stand in a function
// that returns one. A failed open is reported and the read goes on to give empty bytes.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SelectionFileTest : public ::testing::Test {
protected:
    // Runs once, before the first test, since the controls made by ThroughControl come from the
    // registered module. The reason is printed if registration fails.
    static void SetUpTestSuite()
    {
        TestRegistry();
        std::string reason;
        ASSERT_EQ(host::RegisterModuleFile(MOVREL_MODULE_FILE, &reason), S_OK) << reason;
    }

    void SetUp() override
    {
        database = ViewerDatabase::Open(QString::fromLocal8Bit(SampleDatabase()));
        table = DescribeTable(*database, QStringLiteral("orders"), 20);
    }

    // A control over the sample's columns holding ranges, read back.
    host::ControlReport ThroughControl(const std::vector<host::ScenarioRange>& ranges) const
    {
        // The control is reached through this interface pointer. Declared first, it is released
        // last, after the access object built on it.
        com::ComPtr<IUnknown> created =
            host::CreateControl(host::EarlyBoundInterface(), host::DefaultModuleFile(), std::cerr);
        std::unique_ptr<host::ControlAccess> control = host::EarlyBoundControl(created.Get());
        host::Scenario scenario;
        // The fields come from the described table, so that the ranges have columns of the right
        // types to refer to when the control is filled.
        scenario.fields = ScenarioFields(table);
        scenario.ranges = ranges;
        host::FillControl(*control, scenario);
        return host::ReadControl(*control, std::nullopt);
    }

    // Goes from the control's ranges through the filter to the database, so equal counts show that
    // two selections mean the same, beyond being spelled alike.
    qint64 Count(const std::vector<host::ReportedRange>& ranges) const
    {
        return CountRows(*database, table.table, BuildFilter(ranges, table, database->Dialect()));
    }

    std::vector<host::ScenarioRange> Read(const char* json) const
    {
        return ReadSelection(QByteArray(json), table, database->Dialect());
    }

    // Pinned because typed values are read by the user's locale, which would otherwise vary with
    // the machine.
    platform::ScopedUserLocale locale{"en_US"};
    QTemporaryDir folder;
    std::unique_ptr<ViewerDatabase> database;
    TableDescription table;
};

// Sets only the field, the operation and the values; the other members of the range keep their
// defaults.
host::ScenarioRange Condition(const char16_t* field, std::int32_t operation, std::vector<std::u16string> values)
{
    host::ScenarioRange range;
    range.field = field;
    range.operation = operation;
    range.values = std::move(values);
    return range;
}

// The ranges pass through a control, are saved, read and passed through a second control.
// Comparing what the two controls report covers the control's own reading of the values as well as
// the file's text. The quotes, the backslash and the character beyond the BMP need care in JSON.
TEST_F(SelectionFileTest, RoundTripKeepsTheRangesAndTheCount)
{
    const host::ControlReport before = ThroughControl({
        Condition(u"Country", 10, {u"CAN", u"USA"}),
        Condition(u"Amount", 8, {u"100", u"500"}),
        Condition(u"OrderDate", 5, {u"2005, 1, 1"}),
        Condition(u"Customer", 14, {u"\"Quoted\", \u00fc \U0001F600 \\ text"}),
        Condition(u"Customer", 1, {}),
    });
    const QString file = folder.filePath(QStringLiteral("selection.json"));
    SaveSelectionFile(file, before.ranges, QString::fromStdU16String(before.formula));

    // The file is also parsed on its own, which shows that the formula is stored as the control
    // gave it.
    const QJsonObject written = QJsonDocument::fromJson(ReadAll(file)).object();
    EXPECT_EQ(written.value(QLatin1String("formula")).toString().toStdU16String(), before.formula);

    const host::ControlReport after = ThroughControl(OpenSelectionFile(file, table, database->Dialect()));
    EXPECT_EQ(after.formula, before.formula);
    // An ASSERT, because the loop indexes both lists by the size of the first.
    ASSERT_EQ(after.ranges.size(), before.ranges.size());
    for (std::size_t i = 0; i < before.ranges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after.ranges[i].field, before.ranges[i].field);
        EXPECT_EQ(after.ranges[i].operation, before.ranges[i].operation);
        EXPECT_EQ(after.ranges[i].selectWithinRange, before.ranges[i].selectWithinRange);
        EXPECT_EQ(after.ranges[i].inclusive, before.ranges[i].inclusive);
        EXPECT_EQ(after.ranges[i].values, before.ranges[i].values);
    }
    // Without the pattern that keeps nothing, the count says something.
    std::vector<host::ReportedRange> kept = after.ranges;
    // Position 3 is the condition on the quoted Customer text, which no order fulfils; with it
    // both counts are zero and would agree whatever else was lost. The one with operation 1 stays
    // and narrows nothing: the command test below leaves it out and gets the same 357.
    kept.erase(kept.begin() + 3);
    EXPECT_EQ(Count(after.ranges), Count(before.ranges));
    EXPECT_EQ(Count(kept), 357);
}

TEST_F(SelectionFileTest, WhatDoesNotFitTheTableIsRefusedWholeNamingEachProblem)
{
    // The first condition fits, and yet nothing of the file is taken. The other four fail in
    // different ways: a misspelt column, a value that is no number, a formula expression, and a
    // missing column in a condition without values. The formula text matches none of this and is
    // not reported as a problem.
    const char* json = R"({"formula": "anything",
        "ranges": [{"field": "Country", "operation": 2, "values": ["USA"]},
                   {"field": "Kountry", "operation": 2, "values": ["USA"]},
                   {"field": "Amount", "operation": 6, "values": ["lots"]},
                   {"field": "OrderDate", "operation": 18, "values": ["{OrderDate} > Today"]},
                   {"field": "Nope", "operation": 1}]})";
    // Caught by hand instead of with EXPECT_THROW, because the list of problems inside the error
    // has to be looked at.
    try {
        Read(json);
        FAIL() << "refused";
    } catch (const SelectionFileError& error) {
        const QStringList problems = error.Problems();
        ASSERT_EQ(problems.size(), 4) << problems.join(QLatin1Char('\n')).toStdString();
        // Conditions are numbered from 1 in the file's order, those that fit included, so the
        // first problem names condition 2.
        EXPECT_EQ(problems[0].toStdString(), "condition 2 ({Kountry}): the table orders has no column Kountry");
        EXPECT_TRUE(problems[1].startsWith(QLatin1String("condition 3 ({Amount} is greater than)")));
        EXPECT_TRUE(problems[1].contains(QLatin1String("\"lots\""))) << problems[1].toStdString();
        EXPECT_TRUE(problems[2].contains(QLatin1String("formula expression"))) << problems[2].toStdString();
        EXPECT_EQ(problems[3].toStdString(), "condition 5 ({Nope}): the table orders has no column Nope");
        EXPECT_TRUE(std::string(error.what()).find("nothing was applied") != std::string::npos);
    }
}

TEST_F(SelectionFileTest, WhatIsNoSelectionIsRefusedNamingThePlace)
{
    const struct {
        const char* json;
        const char* message;  // a part of it
    } cases[] = {
        {"", "not valid JSON"},
        {"[]", "a scenario is a JSON object"},
        {R"({"fields": [{"name": "Country"}], "ranges": []})", "\"fields\" has no place here"},
        {R"({"formula": 5, "ranges": []})", "formula: expected a string"},
        {R"({"ranges": [{"field": "Country", "operation": "equal"}]})", "ranges[0].operation"},
        {R"({"ranges": [{"field": "Country", "field": "Amount"}]})", "ranges[0]: the key \"field\" is given twice"},
        {R"({"ranges": [{"field": "Country", "values": ["\ud800"]}]})", "ranges[0].values[0]"},
        {R"({"ranges": [{"field": "Country", "value": "USA"}]})", "unknown key \"value\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.json);
        try {
            Read(test.json);
            // ADD_FAILURE records the case and lets the loop go on to the others, where FAIL would
            // leave the test.
            ADD_FAILURE() << "refused";
        } catch (const host::InputError& error) {
            EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(SelectionFileTest, AColumnOfATypeTheViewerDoesNotDescribeIsNamedSo)
{
    TemporarySqliteFile file;
    // SQLite allows a column without a declared type, as b is here. It does exist, so the message
    // must differ from the one for an unknown column.
    file.Write([](const QString& connection) { Execute(connection, {QStringLiteral("CREATE TABLE t (a TEXT, b)")}); });
    const std::unique_ptr<ViewerDatabase> other = ViewerDatabase::Open(file.Path());
    const TableDescription described = DescribeTable(*other, QStringLiteral("t"), 0);
    try {
        ReadSelection(R"({"ranges": [{"field": "b", "operation": 2, "values": ["x"]}]})", described, other->Dialect());
        FAIL() << "refused";
    } catch (const SelectionFileError& error) {
        ASSERT_EQ(error.Problems().size(), 1);
        EXPECT_EQ(error.Problems()[0].toStdString(),
                  "condition 1 ({b}): the column b is of a type that cannot be selected on");
    }
}

TEST_F(SelectionFileTest, AFailedSaveLeavesTheEarlierFile)
{
    const QString file = folder.filePath(QStringLiteral("kept.json"));
    WriteAll(file, "earlier");
    // The folder no is not there, so the file cannot be created, and the failure has to reach the
    // caller as an InputError.
    EXPECT_THROW(SaveSelectionFile(folder.filePath(QStringLiteral("no/such/folder.json")), {}, QString()),
                 host::InputError);
    EXPECT_EQ(ReadAll(file), "earlier");
    // An empty selection is valid: it replaces the earlier text, and reading it back gives no
    // conditions instead of an error.
    SaveSelectionFile(file, {}, QString());
    EXPECT_TRUE(Read(ReadAll(file).constData()).empty());
}

TEST_F(SelectionFileTest, TheViewerCommandReadsASavedSelection)
{
    const host::ControlReport saved =
        ThroughControl({Condition(u"Country", 10, {u"CAN", u"USA"}), Condition(u"Amount", 8, {u"100", u"500"}),
                        Condition(u"OrderDate", 5, {u"2005, 1, 1"})});
    const QString file = folder.filePath(QStringLiteral("for-the-command.json"));
    SaveSelectionFile(file, saved.ranges, QString::fromStdU16String(saved.formula));
    // Runs the viewer as a program with the saved file as its scenario and no dialog, so the
    // report on its output depends on the file alone. Count and formula must agree with what the
    // control gave in this process.
    const ProgramRun run = RunQuarrin({QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--no-dialog"),
                                       QStringLiteral("--scenario"), file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(report.value(QLatin1String("matches")).toInt(), 357);
    EXPECT_EQ(report.value(QLatin1String("formula")).toString().toStdU16String(), saved.formula);
}

class RecentSelectionsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Built from folder, which must stay declared above it, as members are initialized in the
    // order of their declaration.
    QString settingsFile = folder.filePath(QStringLiteral("settings.ini"));
};

TEST_F(RecentSelectionsTest, KeepsTheLastFewAbsolutePathsMostRecentFirst)
{
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        RecentSelections recent(settings);
        for (int i = 1; i <= 8; ++i)
            recent.Add(QStringLiteral("/data/s%1.json").arg(i));
        // Naming s5 by another path moves the existing entry to the front instead of adding a
        // second one: 8, 7, 6, 5, 4, 3 becomes 5, 8, 7, 6, 4, 3. Removing s7 then leaves the five
        // expected below, s1 and s2 having dropped off the end.
        recent.Add(QStringLiteral("/data/./s5.json"));
        recent.Remove(QStringLiteral("/data/s7.json"));
    }
    // The first settings object is gone by now and has written its file, so this one shows what
    // lasts between two runs.
    QSettings settings(settingsFile, QSettings::IniFormat);
    RecentSelections recent(settings);
    EXPECT_EQ(recent.Files(), (QStringList{QStringLiteral("/data/s5.json"), QStringLiteral("/data/s8.json"),
                                           QStringLiteral("/data/s6.json"), QStringLiteral("/data/s4.json"),
                                           QStringLiteral("/data/s3.json")}));
    // A relative path would mean another file once the working directory changed, so it is stored
    // in absolute form.
    recent.Add(QStringLiteral("relative.json"));
    EXPECT_TRUE(QDir::isAbsolutePath(recent.Files().front())) << recent.Files().front().toStdString();
}

TEST_F(RecentSelectionsTest, IgnoresWhatWasEditedInByHand)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    // Written past the class, under the key it reads. The relative path, the repeated one and the
    // empty one are left out, and the rest keep their order.
    settings.setValue(QStringLiteral("viewer/recentSelections"),
                      QStringList{QStringLiteral("/a.json"), QStringLiteral("b.json"), QStringLiteral("/a.json"),
                                  QString(), QStringLiteral("/c.json")});
    EXPECT_EQ(RecentSelections(settings).Files(), (QStringList{QStringLiteral("/a.json"), QStringLiteral("/c.json")}));
    // A value that is no list of paths at all counts as an empty list, not as an error.
    settings.setValue(QStringLiteral("viewer/recentSelections"), 5);
    EXPECT_TRUE(RecentSelections(settings).Files().isEmpty());
}

}  // namespace
}  // namespace movrel::viewer::testing
