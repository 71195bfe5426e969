#include "hostapi/SqlLists.h"

#include "hostapi/SqliteFunctions.h"

#include <algorithm>

namespace movrel::sql {
namespace {

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool IsLikeSpecial(QChar c)
{
    return c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\');
}

QChar Lower(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

// Writes units as JSON writes them in a string, at out.
class JsonUnits {
public:
    explicit JsonUnits(QChar* out) : out_(out) {}

    void Put(QChar c)
    {
        if (c.unicode() >= 0x20 && c != QLatin1Char('"') && c != QLatin1Char('\\')) {
            *out_++ = c;
            return;
        }
        *out_++ = u'\\';
        if (c.unicode() >= 0x20) {
            *out_++ = c;
            return;
        }
        static constexpr char16_t kHex[] = u"0123456789abcdef";
        for (const char16_t unit : {u'u', u'0', u'0', kHex[c.unicode() >> 4], kHex[c.unicode() & 0xf]})
            *out_++ = QChar(unit);
    }

    void PutRaw(char16_t c) { *out_++ = QChar(c); }
    const QChar* End() const { return out_; }

private:
    QChar* out_;
};

// Writes units as they are, at out.
class PlainUnits {
public:
    explicit PlainUnits(QChar* out) : out_(out) {}
    void Put(QChar c) { *out_++ = c; }
    const QChar* End() const { return out_; }

private:
    QChar* out_;
};

// text through out, as a LIKE pattern of its form when pattern is given,
// its ASCII letters folded when foldAscii. Folding touches none of the
// characters escaped or turned into wildcards.
template <typename Units>
void WriteUnits(QStringView text, const PatternForm* pattern, bool foldAscii, Units& out)
{
    for (const QChar c : text) {
        if (pattern && IsLikeSpecial(c))
            out.Put(QLatin1Char('\\'));
        if (pattern && pattern->wildcards && c == QLatin1Char('?'))
            out.Put(QLatin1Char('_'));
        else if (pattern && pattern->wildcards && c == QLatin1Char('*'))
            out.Put(QLatin1Char('%'));
        else
            out.Put(foldAscii ? Lower(c) : c);
    }
    if (pattern && pattern->startsWith)
        out.Put(QLatin1Char('%'));
}

// The most units one unit of a text becomes: a LIKE escape and the unit,
// each as JSON writes it (\\ and \u001f at most).
constexpr qsizetype kMostUnitsPerUnit = 2 + 6;

}  // namespace

QString LikePattern(QStringView text, PatternForm form)
{
    // Only ASCII is folded on the way: Unicode folding needs the whole text.
    const bool ascii = IsAscii(text);
    QString escaped(text.size() * 2 + 1, Qt::Uninitialized);
    PlainUnits out(escaped.data());
    WriteUnits(text, &form, form.folded && ascii, out);
    escaped.truncate(out.End() - escaped.constData());
    return form.folded && !ascii ? foldCase(escaped) : escaped;
}

void JsonTextList::Append(QStringView text)
{
    Write(text, nullptr, false);
}

void JsonTextList::AppendFolded(QStringView text)
{
    if (IsAscii(text))
        Write(text, nullptr, true);
    else
        Append(foldCase(text));
}

void JsonTextList::AppendPattern(QStringView text, PatternForm form)
{
    if (IsAscii(text))
        Write(text, &form, form.folded);
    else
        Append(LikePattern(text, form));
}

// text as an element, written as pattern says (when given), its ASCII
// letters folded when foldAscii.
void JsonTextList::Write(QStringView text, const PatternForm* pattern, bool foldAscii)
{
    // Room for a few elements before the first growth.
    constexpr qsizetype kFirstRoom = 64;
    if (json_.IsEmpty())
        json_.Reserve(kFirstRoom);
    // The text's units, the % of startsWith, a comma or bracket and two
    // quotes; room for escapes only where the text needs them, so that a
    // list takes no more memory than it holds.
    const bool escapes = std::any_of(text.begin(), text.end(), [pattern](QChar c) {
        return c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\') || (pattern && IsLikeSpecial(c));
    });
    const qsizetype most = text.size() * (escapes ? kMostUnitsPerUnit : 1) + 4;
    JsonUnits out(json_.Room(most));
    out.PutRaw(json_.IsEmpty() ? u'[' : u',');
    out.PutRaw(u'"');
    WriteUnits(text, pattern, foldAscii, out);
    out.PutRaw(u'"');
    json_.Commit(out.End());
}

QString JsonTextList::Take()
{
    if (json_.IsEmpty())
        return QStringLiteral("[]");
    json_.Append(QLatin1Char(']'));
    return json_.Take();
}

}  // namespace movrel::sql
