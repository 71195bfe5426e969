// The texts of the table's cells in en_US and de_DE: NULL apart from the
// empty text, numbers with their column's decimals, dates as the dialog
// shows them, the tooltip of a cell that does not show all of its value.
#include "host/viewer/CellText.h"
#include "model/ValueTypes.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFontMetrics>

namespace movrel::viewer::testing {
namespace {

// Only the name, type and declared type are filled in; the other fields keep their defaults. The
// declared type matters as much as the type code, since a scale written in it sets the number of
// decimals, as "DECIMAL(12,4)" gives 4.
ColumnDescription Column(std::int32_t type, const char* declared)
{
    ColumnDescription column;
    column.name = QStringLiteral("c");
    column.type = type;
    column.declaredType = QString::fromLatin1(declared);
    return column;
}

// One value with its expected text in each locale. There is a single shortened flag because
// whether the cell hides part of the value must not depend on the locale.
struct CellCase {
    const char* what;
    std::int32_t type;
    const char* declared;
    QVariant value;
    const char* enUs;
    const char* deDe;
    bool shortened;
};

TEST(CellText, ReadsAsTheUserReadsInEachLocale)
{
    // Several values sit on an edge. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
    // a detour through double would change the last digit. 2.675 is stored slightly below its
    // decimal value, so rounding the exact binary value would give 2.67 instead of 2.68. Padding
    // does not count as shortening ("-5.5" becomes "-5.500"), but losing a digit, a time of day or
    // a fraction of a second does.
    const CellCase cases[] = {
        {"integer", vqInt32sField, "INTEGER", qlonglong{1234567}, "1234567", "1234567", false},
        {"big integer", vqNumberField, "bigint", qlonglong{9007199254740993}, "9,007,199,254,740,993",
         "9.007.199.254.740.993", false},
        {"real", vqNumberField, "REAL", 1234.5, "1,234.50", "1.234,50", false},
        {"real as SQLite's text", vqNumberField, "REAL", QStringLiteral("0.125"), "0.13", "0,13", true},
        {"shown as the dialog rounds", vqNumberField, "REAL", 2.675, "2.68", "2,68", true},
        {"declared scale", vqCurrencyField, "NUMERIC(10, 3)", QStringLiteral("-5.5"), "-5.500", "-5,500", false},
        {"amount", vqCurrencyField, "numeric", QStringLiteral("12.50"), "12.50", "12,50", false},
        {"text in a number column", vqNumberField, "REAL", QStringLiteral("n/a"), "n/a", "n/a", false},
        {"boolean", vqBooleanField, "BOOLEAN", true, "true", "true", false},
        {"SQLite boolean", vqBooleanField, "BOOLEAN", qlonglong{0}, "false", "false", false},
        {"date text", vqDateField, "DATE", QStringLiteral("2004-01-31"), "1/31/2004", "31.01.2004", false},
        {"date", vqDateField, "date", QDate(2004, 1, 5), "1/5/2004", "05.01.2004", false},
        {"date with a time", vqDateField, "DATE", QStringLiteral("2004-01-31 10:00:00"), "1/31/2004", "31.01.2004",
         true},
        {"no date", vqDateField, "DATE", QStringLiteral("soon"), "soon", "soon", false},
        {"date-time", vqDateTimeField, "DATETIME", QStringLiteral("2004-01-31 14:05:09"), "1/31/2004 2:05:09 PM",
         "31.01.2004 14:05:09", false},
        {"date-time with fractions", vqDateTimeField, "DATETIME", QStringLiteral("2004-01-31T14:05:09.5"),
         "1/31/2004 2:05:09 PM", "31.01.2004 14:05:09", true},
        {"time", vqTimeField, "TIME", QStringLiteral("08:30:00"), "8:30:00 AM", "08:30:00", false},
        {"empty text", vqStringField, "TEXT", QString(""), "", "", false},
        {"lines", vqStringField, "TEXT", QStringLiteral("one\ntwo"), "one \u21b5 two", "one \u21b5 two", true},
        {"binary", vqBlobField, "BLOB", QByteArray(2000, 'x'), "(2,000 bytes)", "(2.000 bytes)", false},
    };
    for (const char* locale : {"en_US", "de_DE"}) {
        // Must outlive both the making of the formatter and the Format call below; the formatter
        // is built anew for each case, so none is carried from one locale to the next.
        const platform::ScopedUserLocale scope(locale);
        for (const CellCase& test : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + test.what);
            const CellText cell = CellFormatter(Column(test.type, test.declared)).Format(test.value);
            // The std::string makes this a comparison of characters; two const char pointers would
            // be compared by address. The display is compared as UTF-8, which matters for the
            // line-break sign.
            EXPECT_EQ(cell.display.toStdString(), locale == std::string("en_US") ? test.enUs : test.deDe);
            EXPECT_FALSE(cell.null);
            EXPECT_EQ(cell.shortened, test.shortened);
            // The alignment is checked only for numbers that arrive as numbers: the two integers,
            // 1234.5 and 2.675. Numbers that arrive as text, and "n/a", are left out.
            const bool number =
                test.type == vqInt32sField || test.type == vqNumberField || test.type == vqCurrencyField;
            if (number && test.value.typeId() != QMetaType::QString) {
                EXPECT_EQ(cell.alignment, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
}

TEST(CellText, NullIsMarkedAndReadsApartFromTheEmptyText)
{
    const platform::ScopedUserLocale scope("en_US");
    for (const std::int32_t type : {vqStringField, vqNumberField, vqDateField, vqBooleanField}) {
        SCOPED_TRACE(type);
        const CellFormatter formatter(Column(type, ""));
        const CellText null = formatter.Format(QVariant());
        EXPECT_TRUE(null.null);
        EXPECT_EQ(null.display, QStringLiteral("NULL"));
        // A typed NULL is a valid QVariant without a value, so a test of isValid() alone would
        // miss it.
        EXPECT_TRUE(formatter.Format(QVariant(QMetaType(QMetaType::QString))).null) << "a typed NULL";
    }
    const CellText empty = CellFormatter(Column(vqStringField, "TEXT")).Format(QString(""));
    EXPECT_FALSE(empty.null);
    // QString compares a null and an empty string as equal, so this checks only that nothing is
    // shown; the null flag above tells the two apart.
    EXPECT_EQ(empty.display, QString());
}

TEST(CellText, ADecimalsAreTheColumnsWhateverTheValue)
{
    const platform::ScopedUserLocale scope("en_US");
    const CellFormatter real(Column(vqNumberField, "REAL"));
    EXPECT_EQ(real.Decimals(), 2);
    // The part after the first point must have two characters. A text without a point gives an
    // empty part and fails too, and 1e15 would fail if it turned to exponent notation. This relies
    // on en_US using the point as its decimal sign.
    for (const QVariant& value : {QVariant(1.0), QVariant(2.5), QVariant(qlonglong{3}), QVariant(1e15)})
        EXPECT_EQ(real.Format(value).display.section(QLatin1Char('.'), 1).size(), 2)
            << real.Format(value).display.toStdString();
    EXPECT_EQ(CellFormatter(Column(vqInt32sField, "INTEGER")).Decimals(), 0);
    EXPECT_EQ(CellFormatter(Column(vqCurrencyField, "DECIMAL(12,4)")).Decimals(), 4);
    EXPECT_FALSE(CellFormatter(Column(vqStringField, "TEXT")).Decimals());
}

TEST(CellText, TheToolTipShowsWhatTheCellCannot)
{
    const platform::ScopedUserLocale scope("en_US");
    const QFontMetrics metrics(QApplication::font());
    const CellFormatter text(Column(vqStringField, "TEXT"));
    const CellText word = text.Format(QStringLiteral("word"));
    EXPECT_EQ(CellToolTip(word, metrics, 1000), QString());
    // At 1000 pixels the word fits and needs no tooltip; at 2 it cannot, although the cell's text
    // itself is not shortened.
    EXPECT_EQ(CellToolTip(word, metrics, 2), QStringLiteral("word")) << "cut by the column's width";
    const CellText lines = text.Format(QStringLiteral("one\ntwo"));
    EXPECT_EQ(CellToolTip(lines, metrics, 1000), QStringLiteral("one\ntwo"));
    const CellText rounded = CellFormatter(Column(vqNumberField, "REAL")).Format(0.125);
    EXPECT_EQ(CellToolTip(rounded, metrics, 1000), QStringLiteral("0.125"));
    // NULL gets no tooltip even in a column too narrow for its marker, as there is no value to
    // reveal.
    EXPECT_EQ(CellToolTip(CellFormatter(Column(vqStringField, "TEXT")).Format(QVariant()), metrics, 2), QString());

    // A long text is cut on the cell and in the tooltip, a pair of
    // surrogates never split.
    const QString longText = QString(kMostCellCharacters - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600") +
                             QString(10000, QLatin1Char('b'));
    // The emoji takes two UTF-16 units, the first at index kMostCellCharacters - 1. Cutting at
    // exactly kMostCellCharacters would keep half of the pair, so the cut is expected one unit
    // earlier, followed by the ellipsis.
    const CellText cut = text.Format(longText);
    EXPECT_EQ(cut.display, QString(kMostCellCharacters - 1, QLatin1Char('a')) + QStringLiteral("\u2026"));
    EXPECT_TRUE(cut.shortened);
    EXPECT_LT(CellToolTip(cut, metrics, 1000).size(), longText.size());
    EXPECT_EQ(cut.full, longText);
}

TEST(CellText, CountsHaveThousandsSeparators)
{
    // The French separator is U+202F, the narrow no-break space, which looks like an ordinary
    // space but does not compare equal to one.
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {{"en_US", "3,000"}, {"de_DE", "3.000"}, {"fr_FR", "3\u202f000"}};
    for (const auto& test : cases) {
        // RecordCountText takes no locale argument, so the scope has to be alive when it is
        // called.
        const platform::ScopedUserLocale scope(test.locale);
        EXPECT_EQ(RecordCountText(3000).toStdString(), test.text) << test.locale;
    }
}

}  // namespace
}  // namespace movrel::viewer::testing
