/*
 * Checks that CaseInsensitiveTextSet treats two texts as one exactly when QString's
 * case-insensitive comparison does, and that it loses nothing as it grows. A table of pairs runs
 * through one parameterised test, which first checks the table against Qt and then the set against
 * the table. A separate test fills a set with thousands of texts and clears it.
 */
#include "platform/ui/CaseInsensitiveTextSet.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"

namespace movrel::ui {
namespace {

struct PairCase {
    const char* first;
    const char* second;
    bool equal;
};

void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << '"' << c.first << "\" / \"" << c.second << '"';
}

class CaseInsensitivePair : public ::testing::TestWithParam<PairCase> {};

TEST_P(CaseInsensitivePair, EqualExactlyWhenQStringCompareIgnoringCaseIs)
{
    const QString first = QString::fromUtf8(GetParam().first);
    const QString second = QString::fromUtf8(GetParam().second);
    // Stops here if Qt disagrees with the table, so that a later failure points at the set.
    ASSERT_EQ(first.compare(second, Qt::CaseInsensitive) == 0, GetParam().equal) << "the table itself";
    CaseInsensitiveTextSet set;
    EXPECT_TRUE(set.Insert(first));
    EXPECT_EQ(set.Contains(second), GetParam().equal);
    EXPECT_EQ(set.Insert(second), !GetParam().equal);
    EXPECT_EQ(set.Size(), GetParam().equal ? 1u : 2u);
    // Only equal pairs have a rule for the hash: they must share it to be found, while different
    // texts may collide.
    if (GetParam().equal)
        EXPECT_EQ(CaseInsensitiveTextSet::FoldedHash(first), CaseInsensitiveTextSet::FoldedHash(second));
}

// Folding goes character by character, so "ß" does not match "SS", and accents and trailing spaces
// count. The Deseret letters take two UTF-16 units each, so folding single units would miss them.
INSTANTIATE_TEST_SUITE_P(Texts, CaseInsensitivePair,
                         ::testing::Values(PairCase{"USA", "usa", true}, PairCase{"USA", "USA ", false},
                                           PairCase{"", "", true}, PairCase{"", " ", false},
                                           PairCase{"Ärger", "äRGER", true}, PairCase{"Arger", "Ärger", false},
                                           PairCase{"ΣΊΣΥΦΟΣ", "σίσυφοσ", true}, PairCase{"Straße", "STRASSE", false},
                                           // Deseret capital and small long i, outside the 16-bit range
                                           PairCase{"\xF0\x90\x90\x80x", "\xF0\x90\x90\xA8X", true},
                                           PairCase{"\xF0\x90\x90\x80", "\xF0\x90\x90\x81", false}));

TEST(CaseInsensitiveTextSet, KeepsEveryTextOnceThroughGrowth)
{
    QStringList texts;
    for (int i = 0; i < 5000; ++i)
        texts.append(QStringLiteral("Value %1").arg(i));
    const QStringList upper = [&texts] {
        QStringList copies;
        for (const QString& text : texts)
            copies.append(text.toUpper());
        return copies;
    }();
    CaseInsensitiveTextSet set;
    for (const QString& text : texts)
        ASSERT_TRUE(set.Insert(text)) << text.toStdString();
    // The uppercase copies ("VALUE 12" for "Value 12") must all be refused, which shows that each
    // text is still found after the growth.
    for (const QString& text : upper)
        ASSERT_FALSE(set.Insert(text)) << text.toStdString();
    EXPECT_EQ(set.Size(), 5000u);
    EXPECT_FALSE(set.Contains(QStringLiteral("Value 5000")));
    set.Clear();
    EXPECT_FALSE(set.Contains(texts[0]));
    EXPECT_EQ(set.Size(), 0u);
}

}  // namespace
}  // namespace movrel::ui
