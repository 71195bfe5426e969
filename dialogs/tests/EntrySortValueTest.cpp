/*
 * Checks the function that EntrySortValue returns for a field type: it turns the text of an entry
 * into a number to sort by, or into nothing when the text cannot be read. Each table row gives a
 * locale, a type, a text and the expected number, and one parameterized test runs them all. A
 * separate test covers types that get no function.
 */
#include "dialogs/EntrySortValue.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/Calendar.h"
#include "platform/locale/UserLocale.h"

namespace movrel {
namespace {

struct SortValueCase {
    const char* locale;
    FieldTypeCode type;
    const char* text;
    std::optional<double> value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SortValueCase.
void PrintTo(const SortValueCase& c, std::ostream* out)
{
    *out << c.locale << " type " << c.type << " \"" << c.text << '"';
}

class EntrySortValueTest : public ::testing::TestWithParam<SortValueCase> {};

TEST_P(EntrySortValueTest, ReadsTheTextAsTheSelectionTextDoes)
{
    const SortValueCase& c = GetParam();
    platform::ScopedUserLocale locale(c.locale);
    const ui::ListBox::SortValue read = EntrySortValue(c.type);
    // The function is called right below, so the test must stop here if the type has none.
    ASSERT_TRUE(read);
    EXPECT_EQ(read(QString::fromUtf8(c.text)), c.value);
}

// A whole day number; a time adds its share of the day: 6 PM is 18/24 = 0.75 and 6 AM is 6/24 =
// 0.25.
const double kJan31st2004 = DayNumberFromDate(2004, 1, 31);

// Some rows fix less obvious rules: an integer type keeps a fraction (1234.5), "1e" is refused
// though it starts with a digit, parentheses make an amount negative, February 30 is refused even
// in the leap year 2004, and so is a two-digit year.
INSTANTIATE_TEST_SUITE_P(Texts, EntrySortValueTest,
                         ::testing::Values(
                             // Plain numbers first, whatever the locale: "1.5" is 1.5 in German too.
                             SortValueCase{"en_US", typecode::kNumber, "-7", -7.0},
                             SortValueCase{"en_US", typecode::kNumber, "+2.5", 2.5},
                             SortValueCase{"en_US", typecode::kNumber, "1e3", 1000.0},
                             SortValueCase{"en_US", typecode::kNumber, ".5", 0.5},
                             SortValueCase{"de_DE", typecode::kNumber, "1.5", 1.5},
                             SortValueCase{"en_US", typecode::kInt32s, "1,234.50", 1234.5},
                             SortValueCase{"de_DE", typecode::kNumber, "1.234,5", 1234.5},
                             // No plain number and no number of the locale.
                             SortValueCase{"en_US", typecode::kNumber, "+-5", std::nullopt},
                             SortValueCase{"en_US", typecode::kNumber, "inf", std::nullopt},
                             SortValueCase{"en_US", typecode::kNumber, "nan", std::nullopt},
                             SortValueCase{"en_US", typecode::kNumber, "1e", std::nullopt},
                             SortValueCase{"en_US", typecode::kNumber, "", std::nullopt},
                             SortValueCase{"en_US", typecode::kNumber, "$5", std::nullopt},
                             // Amounts in the locale's currency format, else plain.
                             SortValueCase{"en_US", typecode::kCurrency, "($1,234.50)", -1234.5},
                             SortValueCase{"de_DE", typecode::kCurrency, "-1.234,50 €", -1234.5},
                             SortValueCase{"en_US", typecode::kCurrency, "7.25", 7.25},
                             // Dates as day numbers, the time as the fraction.
                             SortValueCase{"en_US", typecode::kDate, "1/31/2004", kJan31st2004},
                             SortValueCase{"de_DE", typecode::kDate, "31.01.2004", kJan31st2004},
                             SortValueCase{"en_US", typecode::kDate, "2004, 1, 31", kJan31st2004},
                             SortValueCase{"en_US", typecode::kDateTime, "1/31/2004 6:00:00 PM", kJan31st2004 + 0.75},
                             SortValueCase{"en_US", typecode::kDateTime, "2004, 1, 31, 6, 0, 0", kJan31st2004 + 0.25},
                             SortValueCase{"en_US", typecode::kDate, "2004, 2, 30", std::nullopt},
                             SortValueCase{"en_US", typecode::kDate, "1/31/04", std::nullopt},
                             SortValueCase{"en_US", typecode::kDate, "soon", std::nullopt}));

TEST(EntrySortValue, OtherTypesGoByCollationAlone)
{
    // kTime belongs here although kDate and kDateTime have a function.
    for (const FieldTypeCode type :
         {typecode::kString, typecode::kBoolean, typecode::kTime, typecode::kPersistentMemo, typecode::kUnknown, 99})
        EXPECT_FALSE(EntrySortValue(type)) << "type " << type;
}

}  // namespace
}  // namespace movrel
