// Temporary databases for the viewer's tests, written through a writable
// connection of the test's own before the viewer opens them read-only.
#pragma once

#include "host/viewer/tests/FilterCases.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace movrel::viewer::testing {

// Runs each statement on the writable connection named connection.
inline void Execute(const QString& connection, const QStringList& statements)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    // A failing ASSERT_TRUE returns from this function alone: later statements are not run, but
    // the caller goes on.
    for (const QString& statement : statements)
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

// Creates people with the column types of the chosen database and fills it from kPeopleRows,
// numbering the rows from 1 in their order there.
inline void CreatePeople(const QString& connection, bool postgreSql)
{
    // PostgreSQL needs bigint for big, as its integer has 32 bits; SQLite's INTEGER holds up to
    // 64.
    Execute(connection, {postgreSql ? QStringLiteral("CREATE TABLE people (id integer PRIMARY KEY, name text, amount "
                                                     "numeric(10, 2), qty integer, day date, paid boolean, big bigint)")
                                    : QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, amount "
                                                     "NUMERIC, qty INTEGER, day DATE, paid BOOLEAN, big INTEGER)")});
    QSqlQuery insert(QSqlDatabase::database(connection));
    // The values are bound by position, so the calls below must keep the order of the columns;
    // each exec starts the positions over for the next row.
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO people VALUES (?, ?, ?, ?, ?, ?, ?)")));
    int id = 0;
    for (const auto& row : kPeopleRows) {
        insert.addBindValue(++id);
        insert.addBindValue(QString::fromUtf8(row[0]));
        insert.addBindValue(QString::fromLatin1(row[1]).toDouble());
        insert.addBindValue(QString::fromLatin1(row[2]).toInt());
        insert.addBindValue(QString::fromLatin1(row[3]));
        insert.addBindValue(QString::fromLatin1(row[4]) == QLatin1String("1"));
        insert.addBindValue(QString::fromLatin1(row[5]).toLongLong());
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
}

// The table of hostile names (kHostileTable) beside its bystander.
inline void CreateHostileTable(const QString& connection)
{
    // A doubled quote inside a quoted name stands for one quote. SQL that put the second table's
    // name between quotes without doubling would end it after x and go on to DROP TABLE bystander.
    Execute(connection,
            {QStringLiteral("CREATE TABLE bystander (a integer)"), QStringLiteral("INSERT INTO bystander VALUES (1)"),
             QStringLiteral("CREATE TABLE \"x\"\"; DROP TABLE bystander; --\" (\"we\"\"ird col\" text, "
                            "\"[br] \u00fc\" integer, \"a'b\" date)"),
             QStringLiteral("INSERT INTO \"x\"\"; DROP TABLE bystander; --\" VALUES ('a''b', 1, '2004-01-05'), "
                            "('q\"', 2, '2004-02-01'), ('z', 3, '2003-12-31')")});
}

// A SQLite file in a temporary folder, filled by statements.
class TemporarySqliteFile {
public:
    TemporarySqliteFile() : path_(folder_.filePath(QStringLiteral("test.db"))) {}

    const QString& Path() const { return path_; }

    // A writable connection for the test, removed again when fill returns.
    template <class Fill>
    void Write(Fill fill)
    {
        // The name is fixed, and adding a connection under a name in use replaces the old one, so
        // calls of Write must not be nested.
        const QString name = QStringLiteral("test-writer");
        {
            // This inner block ends the life of db before removeDatabase, because Qt wants no
            // QSqlDatabase object left that refers to a connection being removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path_);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            fill(name);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    // Must stay declared before path_, which the constructor derives from it. The folder and its
    // files are deleted with this object.
    QTemporaryDir folder_;
    QString path_;
};

}  // namespace movrel::viewer::testing
