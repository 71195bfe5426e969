// Jobs in the worker on SQLite (PostgreSqlTest has the same on a server).
#include "host/viewer/tests/DatabaseJobChecks.h"
#include "host/viewer/tests/TestDatabases.h"

#include <gtest/gtest.h>

namespace movrel::viewer::testing {
namespace {

TEST(DatabaseJob, CancelStopsAWorkOfManyQueriesBetweenTwoOfThem)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) { Execute(connection, {QStringLiteral("CREATE TABLE t (a INTEGER)")}); });
    ExpectCancelStopsManyQueries(*ViewerDatabase::Open(file.Path()));
}

}  // namespace
}  // namespace movrel::viewer::testing
