// The test module _sqlite_reference: a query run through SQLite's C
// interface with the host library's own functions installed, the reference
// that the functions install_sqlite_functions registers on a sqlite3
// connection are compared with.
#include "hostapi/SqliteFunctions.h"

#include <pybind11/pybind11.h>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace {

// Goes by the storage class of the value in the current row, not by the column's declared type, so
// one column may give an int in one row and a str in the next. It reads the row that the last
// sqlite3_step made current.
py::object Column(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return py::int_(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return py::float_(sqlite3_column_double(statement, index));
    case SQLITE_TEXT:
        // The explicit length keeps text after an embedded zero character. py::str copies the
        // bytes, which SQLite keeps only until the statement moves on.
        return py::str(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
    case SQLITE_BLOB:
        return py::bytes(static_cast<const char*>(sqlite3_column_blob(statement, index)),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
    default:
        return py::none();
    }
}

// index counts from 1, as SQLite numbers its parameters. SQLite has no boolean type, so True is
// bound as 1.
void Bind(sqlite3_stmt* statement, int index, py::handle value)
{
    if (value.is_none())
        sqlite3_bind_null(statement, index);
    else if (py::isinstance<py::bool_>(value) || py::isinstance<py::int_>(value))
        sqlite3_bind_int64(statement, index, value.cast<long long>());
    else if (py::isinstance<py::float_>(value))
        sqlite3_bind_double(statement, index, value.cast<double>());
    else if (py::isinstance<py::bytes>(value)) {
        const std::string bytes = value.cast<std::string>();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. That is needed because the
        // local string is gone before the statement first runs.
        sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } else {
        // What is left is expected to be a str, passed as UTF-8; a value that has no conversion to
        // std::string makes the cast throw.
        const std::string text = value.cast<std::string>();
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

// The rows of sql on the database file at path, read only.
py::list Query(const std::string& path, const std::string& sql, py::sequence parameters)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands out a connection
    // even when opening fails, and that one must be closed too.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(raw, sqlite3_close);
    // The functions are installed only on an opened connection, and before the statement is
    // prepared, because SQLite looks up function names while preparing.
    if (opened != SQLITE_OK || !movrel::installSqliteFunctions(raw))
        throw std::runtime_error("cannot open " + path);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(raw));
    // Declared after connection and so destroyed before it: sqlite3_close refuses to close a
    // connection that still has an unfinalized statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
    // Shifts from Python's count to SQLite's: parameters[0] goes to parameter 1. A parameter that
    // gets no value stays NULL.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        Bind(prepared, static_cast<int>(i) + 1, parameters[i]);
    py::list rows;
    int step = 0;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        py::tuple row(sqlite3_column_count(prepared));
        for (int i = 0; i < sqlite3_column_count(prepared); ++i)
            row[static_cast<std::size_t>(i)] = Column(prepared, i);
        rows.append(row);
    }
    // The loop ends on success as well as on an error. After an error the rows collected so far
    // are dropped and Python sees a RuntimeError with SQLite's message.
    if (step != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(raw));
    return rows;
}

}  // namespace

PYBIND11_MODULE(_sqlite_reference, m)
{
    m.def("query", &Query, py::arg("path"), py::arg("sql"), py::arg("parameters") = py::tuple());
}
