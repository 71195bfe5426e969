// The value reader of toSql: its short way for plain texts gives what the
// locale readers give, in locales whose separators differ; an integer is
// bound only when it is the number the locale reader read.
#include "hostapi/ValueReader.h"
#include "model/ValueTypes.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <variant>

namespace movrel::sql {
namespace {

// The value as a QVariant of its own type, for comparing and printing.
QVariant AsVariant(const BindValue& value)
{
    // The empty alternative becomes an invalid QVariant; fromValue would wrap the monostate in a
    // valid one, and Described could no longer print "none".
    return std::visit(
        [](const auto& held) {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return QVariant();
            else
                return QVariant::fromValue(held);
        },
        value);
}

std::string Described(const ReadValue& read)
{
    // The type name is printed beside the value because an integer 1 and a double 1 look the same
    // as text, and the tests tell them apart.
    const QVariant value = AsVariant(read.value);
    return value.toString().toStdString() + " (" + (value.isValid() ? value.typeName() : "none") + ") " +
           read.problem.toStdString() + (read.shownDecimals ? " shown " + std::to_string(*read.shownDecimals) : "");
}

TEST(ValueReader, ReadsPlainTextsAsTheLocaleReadersDo)
{
    // Several texts mean different numbers in different locales: "1,234" is 1234 in en_US but
    // 1.234 in de_DE. Others test signs, zeros, leading zeros, currency signs and integers just
    // beyond 2^53, which a double cannot hold.
    const char* const numbers[] = {
        "1234",
        "-123.25",
        "12345.670000",
        "5.1",
        "0.00",
        "-0.00",
        "-0.001",
        "007.50",
        "1.234",
        "1,234",
        "1,000",
        "1234.5",
        "12.50",
        "-12.50",
        "123456.78",
        "-12345.67",
        "1234567.891",
        "-1234.50",
        "123456789012.34",
        "1234567890123.45",
        "9007199254740993",
        "-9007199254740993",
        "1e3",
        " 12.50",
        "1,234.50",
        "1.234,50",
        "$12.50",
        "($12.50)",
        "12,50 €",
        "1 234,50",
        "-5",
        "0",
        "12.5",
        "1234.00",
        "999.995",
        "abc",
    };
    // Beside well-formed dates there are ones on the edge: 30 February, hour 24, year 0, a
    // five-digit year, a trailing comma and extra leading zeros. Both ways must agree on these
    // too, including on the problem they report.
    const char* const dates[] = {
        "2004, 1, 31",
        "2004,1,31",
        " 2004 , 1 , 31 ",
        "2004, 2, 30",
        "2004, 1, 31, 13, 5, 9",
        "1/31/2004",
        "31.01.2004",
        "31/01/2004",
        "2004-01-31",
        "0, 1, 1",
        "12345, 1, 1",
        "2004, 1, 31,",
        "2004, 1, 31, 24, 0, 0",
        "2004, 01, 031",
    };
    const std::int32_t numberTypes[] = {vqInt32sField, vqNumberField, vqCurrencyField};
    const std::int32_t dateTypes[] = {vqDateField, vqDateTimeField};
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        // Pinned before the reader is made, so that the reader is both built and used under this
        // locale.
        const platform::ScopedUserLocale pinned(locale);
        const ValueReader reader;
        const auto check = [&](std::int32_t type, const char* text) {
            const QString value = QString::fromUtf8(text);
            // Read may take the short way, while ReadThroughLocale serves as the reference. The
            // test asks only that the two agree; which value is right is checked in the tests that
            // follow.
            const ReadValue plain = reader.Read(type, value);
            const ReadValue full = reader.ReadThroughLocale(type, value);
            // Comparing the held variants also compares which type they hold, so an integer 5
            // against a double 5.0 counts as a difference.
            EXPECT_TRUE(plain.value == full.value && plain.problem == full.problem &&
                        plain.shownDecimals == full.shownDecimals)
                << locale << " type " << type << " \"" << text << "\": " << Described(plain) << " against "
                << Described(full);
        };
        for (const std::int32_t type : numberTypes) {
            for (const char* text : numbers)
                check(type, text);
        }
        for (const std::int32_t type : dateTypes) {
            for (const char* text : dates)
                check(type, text);
        }
    }
}

TEST(ValueReader, BindsAnIntegerOnlyWhereTheLocaleReadsOne)
{
    // The type follows from the number read, not from how the text looks: in de_DE "1,000" is one
    // with three decimals and binds as the integer 1, while "1,234" stays a double.
    // 9007199254740993 is 2^53 + 1 and would lose its last digit on a way through double.
    const struct {
        const char* locale;
        const char* text;
        QVariant value;
    } cases[] = {
        {"de_DE", "1,234", 1.234},
        {"de_DE", "1,000", qlonglong{1}},
        {"de_DE", "1.234", qlonglong{1234}},
        {"en_US", "1,234", qlonglong{1234}},
        {"fr_FR", "1,5", 1.5},
        {"en_US", "9007199254740993", qlonglong{9007199254740993}},
        {"en_US", "1e3", qlonglong{1000}},
    };
    for (const auto& c : cases) {
        const platform::ScopedUserLocale pinned(c.locale);
        const ReadValue read = ValueReader().Read(vqInt32sField, QString::fromUtf8(c.text));
        const QVariant value = AsVariant(read.value);
        // QVariant compares numbers across types, so 1.0 would equal an integer 1; only the type
        // check catches a value bound as the wrong kind.
        EXPECT_TRUE(value == c.value && value.typeId() == c.value.typeId())
            << c.locale << " \"" << c.text << "\": " << Described(read);
    }
}

TEST(ValueReader, TellsTheShownTextsOfNumbers)
{
    // A text counts as shown only when it is written just as the locale writes it for that type:
    // "1234.50" lacks the group separator, "12.5" lacks the second decimal, and "12.50" as a
    // currency lacks its sign. A negative zero does not count either.
    const struct {
        const char* locale;
        std::int32_t type;
        const char* text;
        bool shown;
    } cases[] = {
        {"en_US", vqNumberField, "-123.25", true},  {"en_US", vqNumberField, "1234.50", false},
        {"en_US", vqNumberField, "1,234.50", true}, {"en_US", vqNumberField, "12.5", false},
        {"en_US", vqNumberField, "-0.00", false},   {"de_DE", vqNumberField, "12.50", false},
        {"de_DE", vqNumberField, "12,50", true},    {"en_US", vqCurrencyField, "12.50", false},
        {"en_US", vqCurrencyField, "$12.50", true}, {"fr_FR", vqNumberField, "12,50", true},
    };
    for (const auto& c : cases) {
        const platform::ScopedUserLocale pinned(c.locale);
        const ReadValue read = ValueReader().Read(c.type, QString::fromUtf8(c.text));
        // Only the presence of the count is checked here, not its value.
        EXPECT_EQ(read.shownDecimals.has_value(), c.shown) << c.locale << " \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace movrel::sql
