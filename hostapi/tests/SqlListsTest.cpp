// The list writer of toSql writes folded texts and LIKE patterns straight
// into a JSON array: a JSON reader must read back exactly what foldCase and
// LikePattern make of each text, whatever the text holds.
#include "hostapi/SqlLists.h"
#include "hostapi/SqliteFunctions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace movrel::sql {
namespace {

// Texts of the units that JSON and LIKE escape, wildcards, letters of both
// cases, control characters and a few beyond ASCII, in random order.
std::vector<QString> HostileTexts()
{
    const QString single = QString::fromUtf8("aZ09 %_\\\"'?*\x01\x1f\n\t{}[],:ÄéßİΣ");
    std::vector<QString> units(single.begin(), single.end());
    units.push_back(QString::fromUtf8("\U0001F600"));  // a pair of surrogates
    std::mt19937 random(20261226);
    std::vector<QString> texts = {QString(), QStringLiteral("O\"Brien"), QStringLiteral("100%_done\\")};
    for (int i = 0; i < 2000; ++i) {
        QString text;
        const int length = static_cast<int>(random() % 12);
        for (int j = 0; j < length; ++j)
            text += units[random() % units.size()];
        texts.push_back(text);
    }
    return texts;
}

QJsonArray Read(JsonTextList& list)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(list.Take().toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.array();
}

TEST(JsonTextList, ReadsBackWhatEachFormMakesOfATextInOneList)
{
    const std::vector<QString> texts = HostileTexts();
    std::vector<PatternForm> forms;
    for (const bool wildcards : {false, true}) {
        for (const bool folded : {false, true})
            forms.push_back(PatternForm{wildcards, !wildcards, folded});
    }
    JsonTextList plain;
    JsonTextList folded;
    std::vector<JsonTextList> patterns(forms.size());
    for (const QString& text : texts) {
        plain.Append(text);
        folded.AppendFolded(text);
        for (std::size_t f = 0; f < forms.size(); ++f)
            patterns[f].AppendPattern(text, forms[f]);
    }
    const QJsonArray plainRead = Read(plain);
    const QJsonArray foldedRead = Read(folded);
    ASSERT_EQ(plainRead.size(), static_cast<qsizetype>(texts.size()));
    ASSERT_EQ(foldedRead.size(), static_cast<qsizetype>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const qsizetype at = static_cast<qsizetype>(i);
        EXPECT_EQ(plainRead[at].toString(), texts[i]) << i;
        EXPECT_EQ(foldedRead[at].toString(), foldCase(texts[i])) << i;
    }
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const QJsonArray read = Read(patterns[f]);
        ASSERT_EQ(read.size(), static_cast<qsizetype>(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(read[static_cast<qsizetype>(i)].toString(), LikePattern(texts[i], forms[f])) << f << " " << i;
    }
}

TEST(JsonTextList, AnEmptyListIsAnEmptyArray)
{
    JsonTextList list;
    EXPECT_EQ(list.Take(), QStringLiteral("[]"));
    list.Append(u"a");
    EXPECT_EQ(list.Take(), QStringLiteral("[\"a\"]"));
    EXPECT_EQ(list.Take(), QStringLiteral("[]"));
}

}  // namespace
}  // namespace movrel::sql
