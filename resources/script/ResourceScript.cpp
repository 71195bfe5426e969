/*
 * Converts resource scripts to a ResourceTable and back. When parsing, SplitLines cuts the text
 * into lines and has each one tokenized, then ParseLines goes through them by keyword and hands a
 * dialog block to ParseDialog, which returns where to go on. Any fault is thrown as ScriptFailure
 * with its line number, and ParseResourceScript turns it into a message, so the first fault ends
 * the parse. FormatResourceScript writes the same syntax from a table. Scripts hold strings and
 * dialogs; bitmaps are neither parsed nor written.
 */
#include "resources/script/ResourceScript.h"

#include "resources/format/ResourceModuleFormat.h"
#include "text/Utf.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

namespace movrel::resources {

namespace {

// One item of a line. A Number also keeps its spelling in text, so that messages can quote it as
// written; number has a meaning for that kind alone.
struct Token {
    enum Kind { Word, Number, Text, Dash } kind;
    std::string text;  // word, or the text's UTF-8 after escapes
    long long number = 0;
};

// The message begins with the line number, as in "12: x is missing"; ParseResourceScript puts the
// script's name in front.
struct ScriptFailure {
    std::string message;
};

// The tokens of one line with typed access to them. The getters check presence, kind and range and
// throw through Fail, so the parsing functions can use the results directly.
class Line {
public:
    Line(std::vector<Token> tokens, int number) : m_tokens(std::move(tokens)), m_number(number) {}

    bool Empty() const { return m_tokens.empty(); }
    // Needs at least one token. SplitLines keeps only lines that have some, so this holds for the
    // lines the parsers get.
    const std::string& Keyword() const { return m_tokens[0].text; }
    std::size_t Size() const { return m_tokens.size(); }
    int Number() const { return m_number; }

    // Both bounds are allowed values. Callers choose them so that the result fits the narrower
    // type they cast it to.
    long long Integer(std::size_t index, long long low, long long high, const char* what) const
    {
        const Token& token = At(index, what);
        if (token.kind != Token::Number)
            Fail(std::string(what) + " must be a number");
        if (token.number < low || token.number > high)
            Fail(std::string(what) + " must lie between " + std::to_string(low) + " and " + std::to_string(high));
        return token.number;
    }
    std::u16string Text(std::size_t index, const char* what) const
    {
        const Token& token = At(index, what);
        if (token.kind != Token::Text)
            Fail(std::string(what) + " must be a text in double quotes");
        auto units = text::Utf16FromUtf8(token.text);
        if (!units)
            Fail(std::string(what) + " is not valid UTF-8");
        // The limit counts UTF-16 units, so it is checked after the conversion: a character
        // outside the basic plane counts as two.
        if (units->size() > ModuleFormat::kMaxTextUnits)
            Fail(std::string(what) + " is too long");
        if (units->find(u'\0') != std::u16string::npos)
            Fail(std::string(what) + " holds a NUL character");
        return *units;
    }
    const Token& At(std::size_t index, const char* what) const
    {
        if (index >= m_tokens.size())
            Fail(std::string(what) + " is missing");
        return m_tokens[index];
    }
    // Refuses surplus tokens only. Missing ones are reported by At, which can name what was
    // expected.
    void ExpectSize(std::size_t size) const
    {
        if (m_tokens.size() > size)
            Fail("unexpected '" + m_tokens[size].text + "' at the end of the line");
    }
    // Being noreturn, it lets callers go on without a return or an else after a failed check.
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw ScriptFailure{std::to_string(m_number) + ": " + message};
    }

private:
    std::vector<Token> m_tokens;
    int m_number;
};

// Splits one line into tokens. The order of the branches matters: a lone dash has to be recognised
// before the number branch, which also accepts a leading minus.
std::vector<Token> Tokenize(const std::string& text, int number)
{
    std::vector<Token> tokens;
    auto fail = [number](const std::string& message) { throw ScriptFailure{std::to_string(number) + ": " + message}; };
    for (std::size_t i = 0; i < text.size();) {
        // The character functions need a value in the range of unsigned char; a plain char may be
        // negative for bytes of 0x80 and above.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '#') {
            // Starts a comment only outside quotes, since the branch for texts consumes everything
            // up to the closing quote.
            break;
        } else if (c == '"') {
            Token token{Token::Text, {}, 0};
            ++i;
            for (;;) {
                if (i >= text.size())
                    fail("text without its closing double quote");
                char d = text[i++];
                if (d == '"')
                    break;
                if (d == '\\') {
                    if (i >= text.size())
                        fail("backslash at the end of the line");
                    char e = text[i++];
                    switch (e) {
                    case 'n':
                        token.text.push_back('\n');
                        break;
                    case 't':
                        token.text.push_back('\t');
                        break;
                    case '"':
                        token.text.push_back('"');
                        break;
                    case '\\':
                        token.text.push_back('\\');
                        break;
                    default:
                        fail(std::string("unknown escape \\") + e);
                    }
                } else {
                    // Bytes are copied as they are; whether they form valid UTF-8 is checked later
                    // in Line::Text.
                    token.text.push_back(d);
                }
            }
            tokens.push_back(std::move(token));
        } else if (c == '-' && (i + 1 >= text.size() || std::isspace(static_cast<unsigned char>(text[i + 1])))) {
            tokens.push_back(Token{Token::Dash, "-", 0});
            ++i;
        } else if (std::isdigit(c) || c == '-') {
            std::size_t start = i++;
            // Takes letters too, so that hexadecimal digits belong to the number and "12ab" is
            // refused as a whole instead of splitting into a number and a word.
            while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
                ++i;
            std::string digits = text.substr(start, i - start);
            std::size_t used = 0;
            long long value = 0;
            try {
                // Base 0 lets the prefix decide: 0x0409 is 1033, and a leading zero means octal,
                // so 010 is 8.
                value = std::stoll(digits, &used, 0);
            } catch (const std::exception&) {
                used = 0;
            }
            // used is the count of characters converted. For "12ab" it is 2 of 4, and after an
            // exception it is 0, which never matches because digits holds at least one character.
            if (used != digits.size())
                fail("bad number '" + digits + "'");
            tokens.push_back(Token{Token::Number, digits, value});
        } else if (std::isalpha(c)) {
            std::size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            tokens.push_back(Token{Token::Word, text.substr(start, i - start), 0});
        } else {
            fail(std::string("unexpected character '") + text[i] + "'");
        }
    }
    return tokens;
}

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the numbers in messages match the lines of the
        // script.
        ++number;
        // getline removes only the line feed, so a script with CR LF line ends still has the
        // carriage return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Line parsed(Tokenize(line, number), number);
        if (!parsed.Empty())
            lines.push_back(std::move(parsed));
    }
    return lines;
}

// The largest int32_t, so an id within this bound survives the cast unchanged.
constexpr long long kMaxId = 0x7FFFFFFF;

// The style bits named by the words from token first on; kind ("control",
// "dialog") names them in the refusal of an unknown one.
std::uint32_t StyleBits(const Line& line, std::size_t first, std::optional<std::uint32_t> (*fromName)(std::string_view),
                        const char* kind)
{
    std::uint32_t bits = 0;
    for (std::size_t i = first; i < line.Size(); ++i) {
        const Token& style = line.At(i, "style");
        // A number or quoted text in this place is treated like an unknown name. Naming the same
        // style twice changes nothing, as the bits are combined with or.
        auto bit = style.kind == Token::Word ? fromName(style.text) : std::nullopt;
        if (!bit)
            line.Fail("unknown " + std::string(kind) + " style '" + style.text + "'");
        bits |= *bit;
    }
    return bits;
}

// Parses one control line: id, kind, x, y, width, height, text, then any number of styles. The set
// ids belongs to the enclosing dialog and is shared by its control lines.
void ParseControl(const Line& line, DialogTemplate& dialog, std::set<int32_t>& ids)
{
    DialogControl control;
    const Token& id = line.At(1, "control id");
    // A dash leaves the id at kNoControlId and out of the set, so it may be used repeatedly.
    // Written as a number, -1 is refused by the range.
    if (id.kind != Token::Dash) {
        control.id = static_cast<int32_t>(line.Integer(1, 0, 0xFFFF, "control id"));
        if (!ids.insert(control.id).second)
            line.Fail("control id " + std::to_string(control.id) + " appears twice");
    }
    const Token& kind = line.At(2, "control kind");
    auto parsedKind = kind.kind == Token::Word ? ControlKindFromName(kind.text) : std::nullopt;
    if (!parsedKind)
        line.Fail("unknown control kind '" + kind.text + "'");
    control.kind = *parsedKind;
    const int limit = ModuleFormat::kMaxDialogUnits;
    control.x = static_cast<int>(line.Integer(3, 0, limit, "x"));
    control.y = static_cast<int>(line.Integer(4, 0, limit, "y"));
    control.width = static_cast<int>(line.Integer(5, 0, limit, "width"));
    control.height = static_cast<int>(line.Integer(6, 0, limit, "height"));
    control.text = line.Text(7, "control text");
    // Everything from token 8 on is a style, which is why this line needs no ExpectSize.
    control.styles = StyleBits(line, 8, ControlStyleFromName, "control");
    // Checked before adding: the 256th control is accepted, the 257th refused.
    if (dialog.controls.size() >= ModuleFormat::kMaxControls)
        line.Fail("too many controls");
    dialog.controls.push_back(std::move(control));
}

// Parses "dialog ..." up to its "end"; returns the index of the line after it.
std::size_t ParseDialog(const std::vector<Line>& lines, std::size_t first, ResourceTable& table)
{
    const Line& head = lines[first];
    head.ExpectSize(4);
    int32_t id = static_cast<int32_t>(head.Integer(1, 0, kMaxId, "dialog id"));
    DialogTemplate dialog;
    dialog.width = static_cast<int>(head.Integer(2, 0, ModuleFormat::kMaxDialogUnits, "dialog width"));
    dialog.height = static_cast<int>(head.Integer(3, 0, ModuleFormat::kMaxDialogUnits, "dialog height"));
    // Created anew for each dialog, so ids have to differ only within one dialog.
    std::set<int32_t> ids;
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const std::string& keyword = line.Keyword();
        if (keyword == "end") {
            line.ExpectSize(1);
            // The dialog enters the table only at its "end". A repeated id is reported at the line
            // that opened the dialog, not at this one.
            if (!table.dialogs.emplace(id, std::move(dialog)).second)
                head.Fail("dialog " + std::to_string(id) + " defined twice");
            return i + 1;
        } else if (keyword == "caption") {
            line.ExpectSize(2);
            dialog.caption = line.Text(1, "caption");
        } else if (keyword == "font") {
            line.ExpectSize(3);
            dialog.fontName = line.Text(1, "font name");
            dialog.fontPointSize = static_cast<int>(line.Integer(2, 1, ModuleFormat::kMaxFontPoints, "font size"));
        } else if (keyword == "style") {
            // Several style lines add up, whereas a second caption or font line replaces the
            // first.
            dialog.styles |= StyleBits(line, 1, DialogStyleFromName, "dialog");
        } else if (keyword == "control") {
            ParseControl(line, dialog, ids);
        } else {
            line.Fail("unexpected '" + keyword + "' inside a dialog");
        }
    }
    // Reached when the lines run out. No return follows, because Fail does not come back.
    head.Fail("dialog without 'end'");
}

ResourceTable ParseLines(const std::vector<Line>& lines)
{
    // lines[0] is the first line with tokens, so comments and blank lines may precede it. The test
    // for an empty list has to come first, as there is no lines[0] then.
    if (lines.empty() || lines[0].Keyword() != "resources")
        throw ScriptFailure{"1: a script starts with 'resources 1'"};
    lines[0].ExpectSize(2);
    // Called for its check alone; the range from 1 to 1 admits just this version.
    lines[0].Integer(1, 1, 1, "script version");
    ResourceTable table;
    bool haveLanguage = false;
    // The loop head does not advance i. Each branch does so itself, because a dialog takes up
    // several lines and ParseDialog returns the index after its "end".
    for (std::size_t i = 1; i < lines.size();) {
        const Line& line = lines[i];
        const std::string& keyword = line.Keyword();
        if (keyword == "language") {
            line.ExpectSize(2);
            table.language = static_cast<uint16_t>(line.Integer(1, 1, 0xFFFF, "language"));
            haveLanguage = true;
            ++i;
        } else if (keyword == "string") {
            line.ExpectSize(3);
            int32_t id = static_cast<int32_t>(line.Integer(1, 0, kMaxId, "string id"));
            if (!table.strings.emplace(id, line.Text(2, "string text")).second)
                line.Fail("string " + std::to_string(id) + " defined twice");
            ++i;
        } else if (keyword == "dialog") {
            i = ParseDialog(lines, i, table);
        } else {
            line.Fail("unexpected '" + keyword + "'");
        }
    }
    // Can be decided only after the last line, since the language may stand anywhere after the
    // first line.
    if (!haveLanguage)
        throw ScriptFailure{"1: the script names no language"};
    return table;
}

// Produces a quoted text with the escapes that Tokenize undoes: a line feed becomes \n, which
// keeps the text on one script line.
std::string Quote(const std::u16string& text)
{
    std::string utf8 = text::Utf8FromUtf16(text).value_or("");
    std::string out = "\"";
    // Going byte by byte is enough, because the bytes of a multi-byte UTF-8 character are all 0x80
    // or above and cannot be mistaken for a quote or backslash.
    for (char c : utf8) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out.push_back(c);
        }
    }
    return out + "\"";
}

}  // namespace

ScriptResult ParseResourceScript(std::string_view text, std::string_view name)
{
    try {
        return ScriptResult{ParseLines(SplitLines(text)), {}};
    } catch (const ScriptFailure& failure) {
        // Gives name, line and message in one text, such as "name:12: caption is missing", with no
        // table.
        return ScriptResult{std::nullopt, std::string(name) + ":" + failure.message};
    }
}

std::string FormatResourceScript(const ResourceTable& table)
{
    std::ostringstream out;
    char language[16];
    // Language 1033 becomes 0x0409, which Tokenize reads back as hexadecimal because of the
    // prefix.
    std::snprintf(language, sizeof language, "0x%04X", table.language);
    out << "resources 1\nlanguage " << language << "\n\n";
    for (const auto& [id, text] : table.strings)
        out << "string " << id << " " << Quote(text) << "\n";
    for (const auto& [id, dialog] : table.dialogs) {
        out << "\ndialog " << id << " " << dialog.width << " " << dialog.height << "\n";
        // An omitted line reads back as an empty caption, the default of DialogTemplate.
        if (!dialog.caption.empty())
            out << "  caption " << Quote(dialog.caption) << "\n";
        if (!dialog.fontName.empty())
            out << "  font " << Quote(dialog.fontName) << " " << dialog.fontPointSize << "\n";
        if (dialog.styles) {
            out << "  style";
            for (auto style : DialogStyleNames(dialog.styles))
                out << " " << style;
            out << "\n";
        }
        for (const auto& control : dialog.controls) {
            out << "  control ";
            // The dash is the form that ParseControl reads back as kNoControlId.
            if (control.id == kNoControlId)
                out << "-";
            else
                out << control.id;
            // The order must match the token positions that ParseControl reads: kind at 2, the
            // rectangle at 3 to 6, the text at 7, and the styles after it.
            out << " " << ControlKindName(control.kind) << " " << control.x << " " << control.y << " " << control.width
                << " " << control.height << " " << Quote(control.text);
            for (auto style : ControlStyleNames(control.styles))
                out << " " << style;
            out << "\n";
        }
        out << "end\n";
    }
    return out.str();
}

}  // namespace movrel::resources
