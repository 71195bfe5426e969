// Reads a CSV file back with Python's csv module, the reader other programs
// are most likely to use, and the rows of a query for comparing with it.
#pragma once

#include "host/viewer/RowText.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <vector>

namespace movrel::viewer::testing {

using TextRows = std::vector<QStringList>;

inline TextRows ReadCsvWithPython(const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n"),
                  file});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    TextRows rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows.push_back(fields);
    }
    return rows;
}

// The rows of a query run to its end, each value as plain text (NULL empty).
inline TextRows PlainRows(QSqlQuery& query)
{
    TextRows rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << PlainValueText(query.value(i));
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace movrel::viewer::testing
