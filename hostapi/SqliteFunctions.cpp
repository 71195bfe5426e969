#include "hostapi/SqliteFunctions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace movrel {
namespace {

// A number written in C's form (no point), read as strtod reads it; what
// overflows is left to strtod, which says infinity.
double Parsed(const std::string& text)
{
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
        return value;
    return std::strtod(text.c_str(), nullptr);
}

QString TextArgument(sqlite3_value* value)
{
    const auto* units = static_cast<const char16_t*>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    return QString::fromUtf16(units, bytes / 2);
}

void ReturnText(sqlite3_context* context, const QString& text)
{
    sqlite3_result_text16(context, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

void Fold(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    ReturnText(context, foldCase(TextArgument(arguments[0])));
}

void Shown(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const int type = sqlite3_value_numeric_type(arguments[0]);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, shownNumber(sqlite3_value_double(arguments[0]), sqlite3_value_int(arguments[1])));
}

void Utf16Length(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_value_text16(arguments[0]);
    sqlite3_result_int64(context, sqlite3_value_bytes16(arguments[0]) / 2);
}

// The patterns of one statement, grouped by their first character so that a
// text is tried only against the patterns that can match its start.
struct PatternList {
    QHash<char16_t, std::vector<QString>> byFirstUnit;
    std::vector<QString> startingWithWildcard;

    bool Matches(QStringView text) const
    {
        for (const QString& pattern : startingWithWildcard) {
            if (matchesLike(text, pattern))
                return true;
        }
        if (text.isEmpty())
            return false;
        const auto found = byFirstUnit.constFind(text.front().unicode());
        if (found == byFirstUnit.cend())
            return false;
        for (const QString& pattern : *found) {
            if (matchesLike(text, pattern))
                return true;
        }
        return false;
    }
};

PatternList* ReadPatterns(const QByteArray& json)
{
    auto* list = new PatternList;
    const QJsonArray patterns = QJsonDocument::fromJson(json).array();
    for (const QJsonValue& value : patterns) {
        const QString pattern = value.toString();
        QChar first = pattern.isEmpty() ? QChar() : pattern.front();
        if (first == QLatin1Char('\\') && pattern.size() > 1)
            first = pattern[1];
        else if (first == QLatin1Char('%') || first == QLatin1Char('_') || pattern.isEmpty()) {
            list->startingWithWildcard.push_back(pattern);
            continue;
        }
        list->byFirstUnit[first.unicode()].push_back(pattern);
    }
    return list;
}

void LikeAny(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // SQLite keeps the parsed list with the statement while the argument
    // stays the same: the JSON is read once per query, not once per row.
    auto* patterns = static_cast<PatternList*>(sqlite3_get_auxdata(context, 1));
    if (!patterns) {
        patterns = ReadPatterns(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(arguments[1])),
                                           sqlite3_value_bytes(arguments[1])));
        sqlite3_set_auxdata(context, 1, patterns, [](void* list) { delete static_cast<PatternList*>(list); });
        patterns = static_cast<PatternList*>(sqlite3_get_auxdata(context, 1));
        if (!patterns) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int(context, patterns->Matches(TextArgument(arguments[0])) ? 1 : 0);
}

// One character (a surrogate pair counts as one) at index.
qsizetype CharacterLength(QStringView text, qsizetype index)
{
    return text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

QString foldCase(QStringView text)
{
    // ASCII folds to its lower case; the Unicode tables are for the rest.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return text.toString().toCaseFolded();
    QString folded(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), folded.begin(), [](QChar c) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
    });
    return folded;
}

double shownNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The 15 significant digits the dialog's texts keep, "d.dddddddddddddde±x"
    // (the point is the locale's; it is skipped).
    char text[48];
    *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, 14).ptr = '\0';
    const bool negative = text[0] == '-';
    const char* mantissa = text + (negative ? 1 : 0);
    std::string digits;
    digits += mantissa[0];
    digits.append(mantissa + 2, 14);
    const int exponent = std::atoi(mantissa + 17);
    // Digits before the point plus the decimals kept.
    const int kept = exponent + 1 + decimals;
    if (kept >= static_cast<int>(digits.size()))
        return Parsed((negative ? "-" : "") + digits + "e" + std::to_string(exponent - 14));
    if (kept < 0)
        return 0.0;
    // Half away from zero, judged on the decimal digits.
    const bool up = digits[static_cast<std::size_t>(kept)] >= '5';
    digits.resize(static_cast<std::size_t>(kept));
    std::string rounded = "0" + digits;
    if (up) {
        std::size_t i = rounded.size();
        while (i-- > 0) {
            if (rounded[i] == '9') {
                rounded[i] = '0';
                continue;
            }
            ++rounded[i];
            break;
        }
    }
    // rounded holds the value times 10^decimals, with one leading digit more.
    return Parsed((negative ? "-" : "") + rounded + "e" + std::to_string(-decimals));
}

bool matchesLike(QStringView text, QStringView pattern)
{
    // Iterative matching with one point to come back to after the last %.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starPattern = ++p;
            starText = t;
            continue;
        }
        if (p < pattern.size()) {
            if (pattern[p] == QLatin1Char('_')) {
                t += CharacterLength(text, t);
                ++p;
                continue;
            }
            const qsizetype literal = pattern[p] == QLatin1Char('\\') && p + 1 < pattern.size() ? p + 1 : p;
            if (pattern[literal] == text[t]) {
                p = literal + 1;
                ++t;
                continue;
            }
        }
        if (starPattern < 0)
            return false;
        p = starPattern;
        starText += CharacterLength(text, starText);
        t = starText;
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

bool installSqliteFunctions(sqlite3* connection)
{
    constexpr int kText = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(connection, "vq_fold", 1, kText, nullptr, Fold, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(connection, "vq_shown", 2, kText, nullptr, Shown, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(connection, "vq_like_any", 2, kText, nullptr, LikeAny, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(connection, "vq_utf16_length", 1, kText, nullptr, Utf16Length, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

bool installSqliteFunctions(const QSqlDatabase& database)
{
    if (!database.isOpen() || database.driver() == nullptr)
        return false;
    const QVariant handle = database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection != nullptr && installSqliteFunctions(connection);
}

bool matchesAnyLike(QStringView text, QStringView jsonPatterns)
{
    const std::unique_ptr<PatternList> patterns(ReadPatterns(jsonPatterns.toUtf8()));
    return patterns->Matches(text);
}

}  // namespace movrel
