/*
 * Walks the raw bytes of a JSON document once and throws InputError through Refuse at the first
 * key or text that breaks a rule. CheckStrictJson starts the walk, and Value hands objects, arrays
 * and strings to Object, Array and Text, which come back to Value for what is nested. They share
 * the position m_at: a reader starts on the first byte of its token and leaves m_at behind it. The
 * place grows on the way down, so the message can name where the problem sits.
 */
#include "host/StrictJson.h"

#include "host/HostErrors.h"

#include <set>

namespace movrel::host {
namespace {

[[noreturn]] void Refuse(const QString& place, const QString& problem)
{
    throw InputError((place.isEmpty() ? problem : place + QStringLiteral(": ") + problem).toStdString());
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

QString Escaped(char16_t unit)
{
    return QStringLiteral("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// A recursive walk over text that is known to be valid JSON, so that only
// what can appear there is handled. QJsonDocument bounds the nesting.
class StrictJsonWalk {
public:
    explicit StrictJsonWalk(const QByteArray& json) : m_json(json) {}

    void Run()
    {
        SkipSpace();
        Value(QString());
    }

private:
    // Past the last byte this gives '\0', which matches no token, instead of reading out of range.
    char Peek() const { return m_at < m_json.size() ? m_json[m_at] : '\0'; }

    void SkipSpace()
    {
        while (m_at < m_json.size() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++m_at;
    }

    void Value(const QString& place)
    {
        switch (Peek()) {
        case '{':
            Object(place);
            break;
        case '[':
            Array(place);
            break;
        case '"':
            Text(place, QStringLiteral("a text"));
            break;
        default:  // a number, true, false or null
            // The size test ends the loop when no delimiter follows the value.
            while (m_at < m_json.size() && !QByteArrayView(",]} \t\r\n").contains(Peek()))
                ++m_at;
        }
        // Object and Array look for a comma or closing bracket right after Value returns, so the
        // space before it must be gone.
        SkipSpace();
    }

    void Object(const QString& place)
    {
        ++m_at;  // '{'
        SkipSpace();
        std::set<QString> keys;
        while (Peek() != '}') {
            const QString key = Text(place, QStringLiteral("a key"));
            if (!keys.insert(key).second)
                Refuse(place, QStringLiteral("the key \"%1\" is given twice").arg(key));
            SkipSpace();
            ++m_at;  // ':'
            SkipSpace();
            Value(MemberPlace(place, key));
            if (Peek() == ',') {
                ++m_at;
                SkipSpace();
            }
        }
        ++m_at;
    }

    void Array(const QString& place)
    {
        ++m_at;  // '['
        SkipSpace();
        for (int index = 0; Peek() != ']'; ++index) {
            Value(ElementPlace(place, index));
            if (Peek() == ',') {
                ++m_at;
                SkipSpace();
            }
        }
        ++m_at;
    }

    // The text of a string token, with the checks a text must pass.
    QString Text(const QString& place, const QString& what)
    {
        ++m_at;  // '"'
        QString text;
        qsizetype run = m_at;  // start of the bytes without escapes
        // Bytes are decoded a whole run at a time, because a UTF-8 character may take several. A
        // run ends at a quote or a backslash, and neither byte occurs inside such a character.
        const auto flush = [&] { text += QString::fromUtf8(m_json.constData() + run, m_at - run); };
        while (Peek() != '"') {
            if (Peek() != '\\') {
                ++m_at;
                continue;
            }
            flush();
            const char escaped = m_json[m_at + 1];
            m_at += 2;
            if (escaped != 'u') {
                // The two tables match by index: 'n' is at 5 in from, and to[5] is the line feed.
                static const QByteArray from = "\"\\/bfnrt";
                static const QString to = QStringLiteral("\"\\/\b\f\n\r\t");
                text += to[from.indexOf(escaped)];
            } else {
                text += QChar(Unit());
            }
            run = m_at;
        }
        flush();
        ++m_at;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            if (unit == 0)
                Refuse(place, QStringLiteral("%1 holds a NUL character (\\u0000)").arg(what));
            if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1].unicode())) {
                // Steps over the low half, which would otherwise look like a lone surrogate on the
                // next turn.
                ++i;
                continue;
            }
            if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
                Refuse(place, QStringLiteral("%1 holds the lone surrogate %2 (a character is written as a pair "
                                             "\\uD800-\\uDBFF \\uDC00-\\uDFFF, or as itself)")
                                  .arg(what, Escaped(unit)));
        }
        return text;
    }

    char16_t Unit()
    {
        const char16_t unit = static_cast<char16_t>(m_json.mid(m_at, 4).toUInt(nullptr, 16));
        m_at += 4;
        return unit;
    }

    const QByteArray& m_json;
    qsizetype m_at = 0;
};

}  // namespace

QString MemberPlace(const QString& place, const QString& key)
{
    // At the top level the key stands alone, as in "fields"; below it, "fields[1]" and "name" give
    // "fields[1].name".
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

QString ElementPlace(const QString& place, int index)
{
    return place + QStringLiteral("[%1]").arg(index);
}

void CheckStrictJson(const QByteArray& json)
{
    StrictJsonWalk(json).Run();
}

}  // namespace movrel::host
