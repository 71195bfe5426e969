/*
 * Checks how UserLocaleName finds the locale of a category: a ScopedUserLocale comes first, then
 * LC_ALL, the category's own variable, LANG and at last "C". The name comes back without codeset
 * or modifier, as in "de_DE" for "de_DE.UTF-8". The tests share a fixture that empties the
 * environment first.
 */
#include <gtest/gtest.h>

#include "platform/locale/UserLocale.h"
#include "LocaleVariables.h"

namespace movrel::platform {
namespace {

class LocaleEnvironmentTest : public ::testing::Test {
protected:
    void Set(const char* name, const char* value) { variables_.Set(name, value); }

private:
    // googletest makes a new fixture for each test, so the variables are cleared before it and
    // restored after it.
    testing::LocaleVariables variables_;
};

TEST_F(LocaleEnvironmentTest, NothingSetMeansTheCLocale)
{
    EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "C");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Time), "C");
}

TEST_F(LocaleEnvironmentTest, LangIsTheFallbackOfEveryCategory)
{
    Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "de_DE");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Monetary), "de_DE");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Time), "de_DE");
}

TEST_F(LocaleEnvironmentTest, CategoryVariablesOverrideLang)
{
    Set("LANG", "en_US.UTF-8");
    Set("LC_NUMERIC", "de_DE.UTF-8");
    Set("LC_MONETARY", "fr_FR@euro");
    Set("LC_TIME", "en_GB");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "de_DE");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Monetary), "fr_FR");
    EXPECT_EQ(UserLocaleName(LocaleCategory::Time), "en_GB");
}

TEST_F(LocaleEnvironmentTest, LcAllOverridesEverythingAndEmptyValuesAreSkipped)
{
    Set("LANG", "en_US.UTF-8");
    Set("LC_NUMERIC", "");
    // An empty LC_NUMERIC counts as not set, so LANG decides.
    EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "en_US");
    Set("LC_ALL", "de_DE.UTF-8");
    Set("LC_NUMERIC", "fr_FR");
    // LC_ALL wins even though LC_NUMERIC now has a value of its own.
    EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "de_DE");
}

TEST_F(LocaleEnvironmentTest, PosixNamesMeanTheCLocale)
{
    for (const char* name : {"POSIX", "C", "C.UTF-8"}) {
        Set("LC_ALL", name);
        EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "C") << name;
    }
}

TEST_F(LocaleEnvironmentTest, ScopedLocalePinsEveryCategoryAndNests)
{
    Set("LC_ALL", "fr_FR.UTF-8");
    {
        ScopedUserLocale outer("de_DE");
        EXPECT_EQ(UserLocaleName(LocaleCategory::Monetary), "de_DE");
        {
            ScopedUserLocale inner("en_US.UTF-8");
            EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "en_US");
            EXPECT_EQ(UserLocaleName(LocaleCategory::Time), "en_US");
        }
        // The end of the inner scope brings back the outer pin, not the fr_FR of the environment,
        // which shows only when both are gone.
        EXPECT_EQ(UserLocaleName(LocaleCategory::Time), "de_DE");
    }
    EXPECT_EQ(UserLocaleName(LocaleCategory::Numeric), "fr_FR");
}

}  // namespace
}  // namespace movrel::platform
