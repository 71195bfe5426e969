// Describe three fields, give the condition in force, let the user edit it
// (with --show), then print the selection text, read it back, and print the
// conditions as a WHERE for SQLite with its parameters.
#include <hostapi/FormulaParser.h>
#include <hostapi/Selection.h>
#include <hostapi/ToSql.h>

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QList<movrel::Field> fields = {
        {"Country", movrel::FieldType::String, 20, {"USA", "CAN", "MEX"}},
        {"Amount", movrel::FieldType::Currency, 8, {100.0, 250.5}},
        {"OrderDate", movrel::FieldType::Date, 4, {QDate(2004, 1, 31)}},
    };
    try {
        movrel::Selection selection;  // the control, through activation
        selection.setFields(fields);
        selection.setConditions(
            {{"Country", movrel::Operation::OneOf, {"USA", "CAN"}}, {"Amount", movrel::Operation::GreaterThan, {100}}});
        if (argc > 1 && std::strcmp(argv[1], "--show") == 0 && !selection.exec())
            return 1;  // Cancel
        const QString formula = selection.formula();
        std::printf("%s\n", qUtf8Printable(formula));
        // A report that kept only the text reopens the dialog on its conditions.
        selection.setConditions(movrel::parseFormula(formula, fields));
        std::printf("%s\n", selection.formula() == formula ? "read back" : "differs");
        // Each value a ? of its own; the SQL calls the functions of installSqliteFunctions.
        const movrel::SqlWhere sql =
            movrel::toSql(selection.conditions(), {fields.begin(), fields.end()}, movrel::SqlDialect::Sqlite);
        std::printf("WHERE %s\n", qUtf8Printable(sql.where));
        for (const QVariant& parameter : sql.parameters)
            std::printf("  %s\n", qUtf8Printable(parameter.toString()));
    } catch (const movrel::Error& error) {
        std::fprintf(stderr, "0x%08x: %s\n", static_cast<unsigned>(error.hresult()), qUtf8Printable(error.message()));
        return 2;
    }
    return 0;
}
