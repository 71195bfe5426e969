// `quarrin view`: the report viewer over a SQLite file or a PostgreSQL
// server, as a window or (with --json) as one JSON object for scripts.
#pragma once

namespace movrel::viewer {

// argv[0] is "view". The exit status: 0 done, 1 the component failed, 2 bad
// usage, a database or table that cannot be read, or a condition that
// cannot filter the table.
int RunView(int argc, char** argv);

// The sample database built with the program.
const char* SampleDatabase();

}  // namespace movrel::viewer
