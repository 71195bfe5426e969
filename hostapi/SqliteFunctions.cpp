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
#include <iterator>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace movrel {
namespace {

// The number "-"? digits "e" exponent, read as strtod reads it; what
// overflows or underflows is left to strtod, which says what it becomes.
double Parsed(bool negative, std::string_view digits, int exponent)
{
    char text[64];
    char* end = text;
    if (negative)
        *end++ = '-';
    end = std::copy(digits.begin(), digits.end(), end);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text - 1, exponent).ptr;
    *end = '\0';
    double value = 0;
    if (std::from_chars(text, end, value).ec == std::errc())
        return value;
    return std::strtod(text, nullptr);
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
    // The double of a decimal with these decimals and at most 15 digits is
    // shown as that decimal, with nothing left to round, and reads back as
    // itself: the common case of a value typed as it is shown.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    if (decimals >= 0 && decimals < static_cast<int>(std::size(kPowers))) {
        const double scaled = std::round(value * kPowers[decimals]);
        if (std::fabs(scaled) < 1e15 && scaled / kPowers[decimals] == value)
            return value;
    }
    // The 15 significant digits the dialog's texts keep, "d.dddddddddddddde±x".
    constexpr int kDigits = 15;
    char text[48];
    *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, kDigits - 1).ptr = '\0';
    const bool negative = text[0] == '-';
    const char* mantissa = text + (negative ? 1 : 0);
    char digits[kDigits];
    digits[0] = mantissa[0];
    std::copy(mantissa + 2, mantissa + 1 + kDigits, digits + 1);
    const int exponent = std::atoi(mantissa + kDigits + 2);
    // Digits before the point plus the decimals kept.
    const int kept = exponent + 1 + decimals;
    if (kept >= kDigits)
        return Parsed(negative, std::string_view(digits, kDigits), exponent - (kDigits - 1));
    if (kept < 0)
        return 0.0;
    // Half away from zero, judged on the decimal digits; rounded holds the
    // value times 10^decimals, with one leading digit more.
    char rounded[kDigits + 1];
    rounded[0] = '0';
    std::copy(digits, digits + kept, rounded + 1);
    if (digits[kept] >= '5') {
        for (int i = kept; i >= 0; --i) {
            if (rounded[i] != '9') {
                ++rounded[i];
                break;
            }
            rounded[i] = '0';
        }
    }
    return Parsed(negative, std::string_view(rounded, static_cast<std::size_t>(kept) + 1), -decimals);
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
