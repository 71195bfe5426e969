#pragma once
// The lexical rules of the selection text's literals, shared by the writer
// (SelectionText.cpp) and by every reader of the text, so that what is
// written bare and what is read bare can never differ.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace movrel::literal {

inline bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
inline bool IsSign(char16_t c)
{
    return c == u'+' || c == u'-';
}

// Classes of the ASCII characters, for the scans that run once per value.
enum : std::uint8_t {
    kTokenCharacter = 1,  // may stand in a bare token
    kDateStop = 2,        // ends or nests a date literal
    kCommentMark = 4,     // may start or end a comment together with its neighbour
};

struct AsciiClasses {
    std::uint8_t of[128] = {};
    constexpr AsciiClasses()
    {
        for (char16_t c = u'a'; c <= u'z'; ++c)
            of[c] |= kTokenCharacter;
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            of[c] |= kTokenCharacter;
        for (char16_t c = u'0'; c <= u'9'; ++c)
            of[c] |= kTokenCharacter;
        for (char16_t c : std::u16string_view(u".:+-_"))
            of[c] |= kTokenCharacter;
        for (char16_t c : std::u16string_view(u"()\"'`{}[];\n\r\v\f"))
            of[c] |= kDateStop;
        of[0] |= kDateStop;
        for (char16_t c : std::u16string_view(u"-/*"))
            of[c] |= kCommentMark;
    }
};

inline constexpr AsciiClasses kAscii;

inline bool HasClass(char16_t c, std::uint8_t classes)
{
    return c < 128 && (kAscii.of[c] & classes) != 0;
}

inline std::size_t SkipDigits(std::u16string_view s, std::size_t i)
{
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

// sign? (digits (. digits?)? | . digits) ((e|E) sign? digits)?
inline bool IsPlainNumber(std::u16string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && IsSign(s[i]))
        ++i;
    const std::size_t integerStart = i;
    i = SkipDigits(s, i);
    bool haveDigits = i > integerStart;
    if (i < s.size() && s[i] == u'.') {
        const std::size_t fractionStart = ++i;
        i = SkipDigits(s, i);
        haveDigits = haveDigits || i > fractionStart;
    }
    if (!haveDigits)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && IsSign(s[i]))
            ++i;
        const std::size_t exponentStart = i;
        i = SkipDigits(s, i);
        if (i == exponentStart)
            return false;
    }
    return i == s.size();
}

// One plain token; "--" would start a line comment in the SQL form.
inline bool IsPlainToken(std::u16string_view s)
{
    if (s.empty())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!HasClass(s[i], kTokenCharacter) || (s[i] == u'-' && i + 1 < s.size() && s[i + 1] == u'-'))
            return false;
    }
    return true;
}

// Comment openers and closers of the formula and SQL forms hide the rest of
// the text, so they could end a date literal as well as a parenthesis can.
inline bool StartsAComment(char16_t c, char16_t next)
{
    return (c == u'-' && next == u'-') || (c == u'/' && (next == u'/' || next == u'*')) || (c == u'*' && next == u'/');
}

inline bool IsLineBreak(char16_t c)
{
    return c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

inline bool IsSafeDateText(std::u16string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 128) {
            if (IsLineBreak(c))
                return false;
            continue;
        }
        const std::uint8_t classes = kAscii.of[c];
        if ((classes & kDateStop) != 0)
            return false;
        if ((classes & kCommentMark) != 0 && i + 1 < s.size() && StartsAComment(c, s[i + 1]))
            return false;
    }
    return true;
}

// A character of a plain token: ASCII letters, digits and . : + - _
inline bool IsTokenCharacter(char16_t c)
{
    return HasClass(c, kTokenCharacter);
}

}  // namespace movrel::literal
