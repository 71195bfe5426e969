// The query of one page finds the same rows whichever way it goes: by
// offset from the start or from the end, or from a neighbour's key.
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RowPaging.h"
#include "host/viewer/tests/TestDatabases.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace movrel::viewer::testing {
namespace {

// Ids run from 1 without gaps, so the row at offset n has the id n + 1, and the expected pages can
// be worked out by hand. The number is even, so exactly half the rows pass the filter on even ids.
constexpr int kRows = 1000;

class RowPaging : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.Write([](const QString& connection) {
            Execute(connection,
                    {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO t SELECT i, 'name ' || i FROM n")
                         .arg(kRows),
                     QStringLiteral("CREATE VIEW v AS SELECT * FROM t")});
        });
        database = ViewerDatabase::Open(file.Path());
    }

    // The ids of the page, in the order shown.
    std::vector<int> Ids(const PagedQuery& query, const PageBounds& bounds) const
    {
        const PageStatement statement = PageSql(query, bounds);
        QSqlQuery rows = RunBound(*database, statement.sql, statement.parameters);
        // The statement selects the key columns ahead of the table's own, so id stands right after
        // them: at 1 for the table with its one key column, at 0 for the view without a key.
        const int id = static_cast<int>(query.order.key.size());
        std::vector<int> ids;
        while (rows.next())
            ids.push_back(rows.value(id).toInt());
        // A page may be fetched backwards, from the end or from the next page's key; its rows then
        // arrive last first and are turned round here.
        if (statement.reversed)
            std::reverse(ids.begin(), ids.end());
        return ids;
    }

    // The row order is asked of the database, not set by hand, so the table and the view each get
    // the order the viewer would use.
    PagedQuery Query(const char* table, const SqlFilter& filter = {}) const
    {
        const QString name = QString::fromLatin1(table);
        return PagedQuery{SqlDialect::Sqlite, name, filter,
                          TableRowOrder(*database, name, {QStringLiteral("id"), QStringLiteral("name")})};
    }

    TemporarySqliteFile file;
    std::unique_ptr<ViewerDatabase> database;
};

std::vector<int> Range(int from, int to, int step = 1)
{
    std::vector<int> ids;
    for (int id = from; id <= to; id += step)
        ids.push_back(id);
    return ids;
}

// Without a total the number of rows is unknown, and a page cannot be reached from the end.
PageBounds Bounds(qint64 first, int rows, std::optional<qint64> total = std::nullopt)
{
    PageBounds bounds;
    bounds.first = first;
    bounds.rows = rows;
    bounds.total = total;
    return bounds;
}

TEST_F(RowPaging, FindsThePageEveryWay)
{
    PageBounds after = Bounds(500, 10, kRows);
    // The key of the row just before the page. Offset 500 starts at id 501, so the neighbour is
    // 500 on this side and 511 on the other.
    after.keyBefore = QVariantList{500};
    PageBounds before = Bounds(500, 10, kRows);
    before.keyAfter = QVariantList{511};
    // The filters name their columns by table, so the view needs one of its own. Of the 500 even
    // ids, the one at offset n is 2n + 2: offset 10 gives 22, 24, 26 and offset 495 gives 992 to
    // 1000.
    const SqlFilter even{QStringLiteral("\"t\".\"id\" % ? = 0"), {2}};
    const SqlFilter evenInView{QStringLiteral("\"v\".\"id\" % ? = 0"), {2}};
    const struct {
        const char* label;
        PagedQuery query;
        PageBounds bounds;
        std::vector<int> ids;
    } cases[] = {
        {"the first page", Query("t"), Bounds(0, 10), Range(1, 10)},
        {"by offset, rows not counted", Query("t"), Bounds(500, 10), Range(501, 510)},
        {"by offset from the end", Query("t"), Bounds(990, 10, kRows), Range(991, 1000)},
        {"the last rows, fewer than a page", Query("t"), Bounds(995, 5, kRows), Range(996, 1000)},
        {"after the previous page's key", Query("t"), after, Range(501, 510)},
        {"before the next page's key", Query("t"), before, Range(501, 510)},
        {"filtered, from the end", Query("t", even), Bounds(495, 5, kRows / 2), Range(992, 1000, 2)},
        {"filtered, from the start", Query("t", even), Bounds(10, 3, kRows / 2), Range(22, 26, 2)},
        {"a view, by offset only", Query("v"), Bounds(990, 10, kRows), Range(991, 1000)},
        {"a filtered view", Query("v", evenInView), Bounds(495, 5, kRows / 2), Range(992, 1000, 2)},
    };
    for (const auto& test : cases) {
        // Names the failing case, since all of them share one line of checking.
        SCOPED_TRACE(test.label);
        EXPECT_EQ(Ids(test.query, test.bounds), test.ids);
    }
}

TEST_F(RowPaging, ViewsHaveNoKeyAndTablesTheirRowid)
{
    EXPECT_FALSE(Query("v").order.Ordered());
    EXPECT_EQ(Query("t").order.key, QStringList{QStringLiteral("rowid")});
    // A column named rowid hides it; the next of its names is taken.
    file.Write([](const QString& connection) {
        Execute(connection, {QStringLiteral("CREATE TABLE hides (rowid TEXT, _rowid_ TEXT)")});
    });
    // A new connection is opened after the table was added, in place of the fixture's earlier one.
    const std::unique_ptr<ViewerDatabase> reopened = ViewerDatabase::Open(file.Path());
    // SQLite knows the row's number as rowid, _rowid_ and oid. Two are taken by ordinary columns
    // here, which leaves the third.
    EXPECT_EQ(
        TableRowOrder(*reopened, QStringLiteral("hides"), {QStringLiteral("rowid"), QStringLiteral("_rowid_")}).key,
        QStringList{QStringLiteral("oid")});
}

}  // namespace
}  // namespace movrel::viewer::testing
