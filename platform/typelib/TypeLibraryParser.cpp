/*
 * Turns the text description into a TypeLibrary in two passes. The first splits the text into
 * lines and each line into tokens, and a LineReader hands those tokens to the handler of the open
 * block, which fills in result_. The second, CheckLibrary, runs once the last line is read,
 * because its rules compare entries with each other and resolve type names against the complete
 * library. Either pass stops at the first problem by throwing ParseFailure, which ParseTypeLibrary
 * turns into the error text.
 */
#include "platform/typelib/TypeLibraryParser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/typelib/AutomationTypes.h"
#include "text/Utf.h"

namespace movrel::typelib {
namespace {

// Raised inside the parser with the line it concerns; becomes ParseResult.error.
class ParseFailure : public std::runtime_error {
public:
    ParseFailure(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message)
    {}
};

// Word covers names, numbers and versions alike; the LineReader method that takes a word decides
// what it must look like.
enum class TokenKind { Word, String, Guid, Punctuation };

// For a String, text is the content without quotes and escapes; a Guid keeps its braces, and
// Punctuation is one character.
struct Token {
    TokenKind kind;
    std::string text;
};

// The dot and the minus let 1.0 and -5 arrive as single words, so a word that must be a name needs
// the stricter IsIdentifier. The cast is needed because isalnum is undefined for negative char
// values, which bytes above 127 can be.
bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-';
}

// Returns no tokens for a blank or comment-only line, which Parse then skips. Strings and
// identifiers cannot span lines, since the caller passes one line at a time.
std::vector<Token> Tokenize(std::string_view line, int lineNumber)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Parse splits at the newline only, so text with CRLF line ends leaves a carriage return
        // here, to be skipped as a blank.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Drops the rest of the line. A # inside quotes or braces does not get here, because
            // those branches consume it as part of their token.
            break;
        } else if (c == '"') {
            std::string text;
            ++i;
            // Ends on the closing quote, which the increment after the loop steps over.
            for (;; ++i) {
                if (i >= line.size())
                    throw ParseFailure(lineNumber, "unterminated string");
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    // Steps past the backslash, so that the push below adds the escaped character
                    // alone: a\"b in the text becomes a"b. Only the quote and the backslash can be
                    // escaped.
                    if (++i >= line.size())
                        throw ParseFailure(lineNumber, "unterminated string");
                    if (line[i] != '"' && line[i] != '\\')
                        throw ParseFailure(lineNumber, "unknown escape in string");
                }
                text.push_back(line[i]);
            }
            ++i;
            tokens.push_back({TokenKind::String, std::move(text)});
        } else if (c == '{') {
            // Looks for the closing brace only; LineReader::Guid judges later whether the text
            // between is well formed.
            const std::size_t close = line.find('}', i);
            if (close == std::string_view::npos)
                throw ParseFailure(lineNumber, "unterminated identifier");
            tokens.push_back({TokenKind::Guid, std::string(line.substr(i, close - i + 1))});
            i = close + 1;
        } else if (std::string_view("()[],:*=").find(c) != std::string_view::npos) {
            tokens.push_back({TokenKind::Punctuation, std::string(1, c)});
            ++i;
        } else if (IsWordCharacter(c)) {
            const std::size_t start = i;
            while (i < line.size() && IsWordCharacter(line[i]))
                ++i;
            tokens.push_back({TokenKind::Word, std::string(line.substr(start, i - start))});
        } else {
            throw ParseFailure(lineNumber, std::string("unexpected character '") + c + "'");
        }
    }
    return tokens;
}

// Size2 passes, while 2Size, a.b and an empty text do not.
bool IsIdentifier(const std::string& text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) != 0)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Walks the tokens of one line.
class LineReader {
public:
    // Peek and Take answer false when the next token does not fit and leave it in place; Expect
    // and the typed readers throw instead. The position only moves forward, so a handler reads its
    // line once, from left to right.
    LineReader(std::vector<Token> tokens, int line) : tokens_(std::move(tokens)), line_(line) {}

    int Line() const { return line_; }
    bool AtEnd() const { return next_ >= tokens_.size(); }
    // Testing AtEnd first makes a line that has run out a plain mismatch instead of a read past
    // the tokens.
    bool PeekPunctuation(char c) const
    {
        return !AtEnd() && tokens_[next_].kind == TokenKind::Punctuation && tokens_[next_].text[0] == c;
    }
    bool TakePunctuation(char c)
    {
        if (!PeekPunctuation(c))
            return false;
        ++next_;
        return true;
    }
    void ExpectPunctuation(char c)
    {
        if (!TakePunctuation(c))
            Fail(std::string("expected '") + c + "'");
    }
    std::string Word(const char* what)
    {
        if (AtEnd() || tokens_[next_].kind != TokenKind::Word)
            Fail(std::string("expected ") + what);
        return tokens_[next_++].text;
    }
    std::string Name(const char* what)
    {
        std::string word = Word(what);
        if (!IsIdentifier(word))
            Fail(std::string("not a valid ") + what + ": " + word);
        return word;
    }
    // The conversion only serves as a test, made here while the line number is at hand. The
    // returned text is still UTF-8.
    std::string String()
    {
        if (AtEnd() || tokens_[next_].kind != TokenKind::String)
            Fail("expected a quoted string");
        if (!text::Utf16FromUtf8(tokens_[next_].text))
            Fail("a string that is not valid UTF-8");
        return tokens_[next_++].text;
    }
    GUID Guid()
    {
        if (AtEnd() || tokens_[next_].kind != TokenKind::Guid)
            Fail("expected an identifier in braces");
        // The reference outlives the increment because tokens_ does not change after construction.
        const std::string& text = tokens_[next_++].text;
        const std::optional<GUID> guid = com::ParseGuid(text);
        // The length is tested as well, so a longer or shorter token is refused even if ParseGuid
        // finds an identifier in it.
        if (!guid || text.size() != com::kGuidTextLength)
            Fail("malformed identifier " + text);
        return *guid;
    }
    std::int64_t Integer(const char* what)
    {
        const std::string word = Word(what);
        // strtoll sets errno only on failure, so a stale ERANGE from earlier code would make a
        // good number fail.
        errno = 0;
        char* end = nullptr;
        // Base 0 takes the radix from the prefix: 0x1F is 31, 010 is 8.
        const long long value = std::strtoll(word.c_str(), &end, 0);
        // The tests catch, in order, a word with no number (abc), one with trailing characters
        // (12ab) and a value that does not fit 64 bits.
        if (end == word.c_str() || *end != '\0' || errno == ERANGE)
            Fail(std::string("expected ") + what);
        return value;
    }
    // Line handlers call this last, so that leftover tokens are an error and not silently dropped.
    void ExpectEnd()
    {
        if (!AtEnd())
            Fail("unexpected '" + tokens_[next_].text + "'");
    }
    // Being noreturn, it can end an if chain or follow a failed test without a return value for
    // the rejected case.
    [[noreturn]] void Fail(const std::string& message) const { throw ParseFailure(line_, message); }

private:
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    int line_;
};

// Tests the range before narrowing. A hex number is read as positive, so 0x80000000 is 2147483648
// and refused; that bit pattern has to be written as -2147483648.
std::int32_t ToInt32(LineReader& reader, std::int64_t value, const char* what)
{
    if (value < INT32_MIN || value > INT32_MAX)
        reader.Fail(std::string(what) + " out of range");
    return static_cast<std::int32_t>(value);
}

// Each '*' after the name adds one pointer level, so BSTR** is two levels above BSTR. The name is
// not looked up yet, as its entry may come further down.
TypeName ReadType(LineReader& reader)
{
    TypeName type;
    type.name = reader.Name("type");
    while (reader.TakePunctuation('*'))
        ++type.pointers;
    return type;
}

// Without an opening bracket the list is empty and nothing is consumed. After a bracket or a comma
// a name must follow, so [] and [in,] are errors.
std::vector<std::string> ReadAttributeList(LineReader& reader)
{
    std::vector<std::string> attributes;
    if (!reader.TakePunctuation('['))
        return attributes;
    do {
        attributes.push_back(reader.Name("attribute"));
    } while (reader.TakePunctuation(','));
    reader.ExpectPunctuation(']');
    return attributes;
}

// Only records the attributes. Which combinations are valid depends on the kind of entry, so
// CheckInterfaceMember and CheckDispatchInterface decide that later.
Parameter ReadParameter(LineReader& reader)
{
    Parameter parameter;
    for (const std::string& attribute : ReadAttributeList(reader)) {
        if (attribute == "in")
            parameter.in = true;
        else if (attribute == "out")
            parameter.out = true;
        else if (attribute == "retval")
            parameter.retval = true;
        else if (attribute == "optional")
            parameter.optional = true;
        else
            reader.Fail("unknown parameter attribute " + attribute);
    }
    parameter.type = ReadType(reader);
    parameter.name = reader.Name("parameter name");
    return parameter;
}

std::vector<Parameter> ReadParameterList(LineReader& reader)
{
    std::vector<Parameter> parameters;
    reader.ExpectPunctuation('(');
    // An empty list needs its own test, since the loop demands a parameter after the opening
    // parenthesis.
    if (reader.TakePunctuation(')'))
        return parameters;
    do {
        parameters.push_back(ReadParameter(reader));
    } while (reader.TakePunctuation(','));
    reader.ExpectPunctuation(')');
    return parameters;
}

// ReadFlags accepts only names in the set for the block at hand, so dual is valid on an interface
// but not on a dispatch interface. A new flag must be added to each set where it may appear.
const std::set<std::string> kLibraryFlags = {"control", "hidden", "restricted"};
const std::set<std::string> kInterfaceFlags = {"dual", "oleautomation", "hidden", "nonextensible", "restricted"};
const std::set<std::string> kDispatchInterfaceFlags = {"hidden", "nonextensible", "restricted"};
const std::set<std::string> kClassFlags = {"control", "noncreatable", "appobject", "hidden", "licensed"};

class Parser {
public:
    // The block checks after the loop come before CheckLibrary, which needs the library block and
    // its line. result_ is moved out at the end, so one Parser serves one text.
    TypeLibrary Parse(std::string_view text)
    {
        int lineNumber = 0;
        std::size_t start = 0;
        // With <= the text after the last newline gets a turn even when it is empty. For "a\nb",
        // of size 3, start goes 0, 2, 4 and two lines are read.
        while (start <= text.size()) {
            // find returns npos when no newline is left, and min turns that into the end of the
            // text.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            ++lineNumber;
            std::vector<Token> tokens = Tokenize(text.substr(start, end - start), lineNumber);
            if (!tokens.empty())
                HandleLine(LineReader(std::move(tokens), lineNumber));
            start = end + 1;
        }
        // The line reported is the last one of the text, so the block's name is added to show
        // which one is open.
        if (inBlock_)
            throw ParseFailure(lineNumber, "missing 'end' of " + blockName_);
        if (!haveLibrary_)
            throw ParseFailure(lineNumber, "no library block");
        CheckLibrary();
        return std::move(result_);
    }

private:
    // Tests for end before calling the block's own handler, so no item, not even an enumeration
    // member, can be called end.
    void HandleLine(LineReader reader)
    {
        const std::string keyword = reader.Word("a keyword");
        if (!inBlock_) {
            StartBlock(keyword, reader);
        } else if (keyword == "end") {
            reader.ExpectEnd();
            inBlock_ = false;
        } else if (inLibrary_) {
            LibraryLine(keyword, reader);
        } else {
            EntryLine(keyword, reader);
        }
    }

    // Opens a block, except for classid, which is complete on one line and leaves inBlock_ false.
    // A classid returns before the library test below, so it may also stand ahead of the library
    // block.
    void StartBlock(const std::string& keyword, LineReader& reader)
    {
        if (keyword == "classid") {
            ClassIdentifier id;
            id.name = reader.Name("class name");
            id.uuid = reader.Guid();
            reader.ExpectEnd();
            result_.classIdentifiers.push_back(std::move(id));
            return;
        }
        if (keyword == "library") {
            if (haveLibrary_)
                reader.Fail("a second library block");
            if (!result_.entries.empty())
                reader.Fail("the library block must come first");
            result_.library.name = reader.Name("library name");
            reader.ExpectEnd();
            haveLibrary_ = true;
            inBlock_ = true;
            inLibrary_ = true;
            // CheckLibrary reports a missing library uuid and classid clashes at this line.
            libraryLine_ = reader.Line();
            blockName_ = result_.library.name;
            return;
        }
        Entry entry;
        if (keyword == "interface")
            entry.kind = EntryKind::Interface;
        else if (keyword == "dispinterface")
            entry.kind = EntryKind::DispatchInterface;
        else if (keyword == "enum")
            entry.kind = EntryKind::Enumeration;
        else if (keyword == "coclass")
            entry.kind = EntryKind::Class;
        else
            reader.Fail("unknown block '" + keyword + "'");
        if (!haveLibrary_)
            reader.Fail("the library block must come first");
        entry.name = reader.Name("entry name");
        // An interface must name its base after a colon. For the other kinds ExpectEnd refuses a
        // colon.
        if (entry.kind == EntryKind::Interface) {
            reader.ExpectPunctuation(':');
            entry.base = reader.Name("base interface");
        }
        reader.ExpectEnd();
        // The reader is gone when CheckLibrary runs, so the line is stored for its messages.
        entry.line = reader.Line();
        blockName_ = entry.name;
        result_.entries.push_back(std::move(entry));
        inBlock_ = true;
        inLibrary_ = false;
    }

    void LibraryLine(const std::string& keyword, LineReader& reader)
    {
        LibraryAttributes& library = result_.library;
        if (keyword == "uuid") {
            library.uuid = reader.Guid();
            haveLibraryUuid_ = true;
        } else if (keyword == "version") {
            const std::string version = reader.Word("version");
            const std::size_t dot = version.find('.');
            // Without a dot, dot is npos: major becomes the whole word and minor stays empty,
            // which is refused. 1.0 gives "1" and "0", while 1.2.3 gives the minor "2.3" and fails
            // on its second dot.
            const std::string major = version.substr(0, dot);
            const std::string minor = dot == std::string::npos ? "" : version.substr(dot + 1);
            // At most four digits keeps each number within 9999, so the stoi calls below cannot
            // throw an exception that ParseTypeLibrary would not catch.
            auto allDigits = [](const std::string& s) {
                return !s.empty() && s.size() <= 4 &&
                       std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
            };
            if (!allDigits(major) || !allDigits(minor))
                reader.Fail("version must be MAJOR.MINOR");
            library.majorVersion = std::stoi(major);
            library.minorVersion = std::stoi(minor);
        } else if (keyword == "lcid") {
            const std::int64_t lcid = reader.Integer("locale identifier");
            // Tested while still a signed 64-bit number, so that neither -1 nor 0x100000000 can
            // wrap into range.
            if (lcid < 0 || lcid > 0xFFFFFFFFLL)
                reader.Fail("locale identifier out of range");
            library.lcid = static_cast<std::uint32_t>(lcid);
        } else if (keyword == "flags") {
            library.flags = ReadFlags(reader, kLibraryFlags);
            // ReadFlags reads to the end of the line, so the shared ExpectEnd below has nothing
            // left to test.
            return;
        } else if (keyword == "helpstring") {
            library.helpString = reader.String();
        } else {
            reader.Fail("unknown library item '" + keyword + "'");
        }
        reader.ExpectEnd();
    }

    // Flags are separated by blanks, not commas, and keep their written order. No flags at all is
    // accepted.
    std::vector<std::string> ReadFlags(LineReader& reader, const std::set<std::string>& allowed)
    {
        std::vector<std::string> flags;
        while (!reader.AtEnd()) {
            std::string flag = reader.Name("flag");
            if (allowed.count(flag) == 0)
                reader.Fail("flag '" + flag + "' is not allowed here");
            if (std::find(flags.begin(), flags.end(), flag) != flags.end())
                reader.Fail("flag '" + flag + "' twice");
            flags.push_back(std::move(flag));
        }
        return flags;
    }

    // Handles uuid, helpstring and flags before the items of each kind, so an enumeration cannot
    // have members with those names.
    void EntryLine(const std::string& keyword, LineReader& reader)
    {
        // The open block is the entry StartBlock pushed last. No entry is added before its end
        // line, so the reference stays valid.
        Entry& entry = result_.entries.back();
        if (keyword == "uuid") {
            if (entry.kind == EntryKind::Enumeration)
                reader.Fail("enumerations carry no identifier here");
            entry.uuid = reader.Guid();
            reader.ExpectEnd();
            return;
        }
        if (keyword == "helpstring") {
            entry.helpString = reader.String();
            reader.ExpectEnd();
            return;
        }
        if (keyword == "flags") {
            switch (entry.kind) {
            case EntryKind::Interface:
                entry.flags = ReadFlags(reader, kInterfaceFlags);
                break;
            case EntryKind::DispatchInterface:
                entry.flags = ReadFlags(reader, kDispatchInterfaceFlags);
                break;
            case EntryKind::Class:
                entry.flags = ReadFlags(reader, kClassFlags);
                break;
            case EntryKind::Enumeration:
                reader.Fail("enumerations carry no flags");
            }
            return;
        }
        switch (entry.kind) {
        case EntryKind::Interface:
            InterfaceMember(entry, keyword, reader);
            break;
        case EntryKind::DispatchInterface:
            DispatchMember(entry, keyword, reader);
            break;
        case EntryKind::Enumeration:
            EnumerationMember(entry, keyword, reader);
            break;
        case EntryKind::Class:
            ClassMember(entry, keyword, reader);
            break;
        }
    }

    // Reads a line such as: propget 3 Size([out, retval] long* value) : HRESULT. The return type
    // is required here but not judged until CheckInterfaceMember.
    void InterfaceMember(Entry& entry, const std::string& keyword, LineReader& reader)
    {
        Member member;
        if (keyword == "method")
            member.kind = MemberKind::Method;
        else if (keyword == "propget")
            member.kind = MemberKind::PropertyGet;
        else if (keyword == "propput")
            member.kind = MemberKind::PropertyPut;
        else
            reader.Fail("unknown interface item '" + keyword + "'");
        member.id = ToInt32(reader, reader.Integer("member identifier"), "member identifier");
        member.name = reader.Name("member name");
        member.parameters = ReadParameterList(reader);
        reader.ExpectPunctuation(':');
        member.result = ReadType(reader);
        reader.ExpectEnd();
        member.line = reader.Line();
        entry.members.push_back(std::move(member));
    }

    // A method may leave out its result; a property must state a type and takes no parameter list.
    void DispatchMember(Entry& entry, const std::string& keyword, LineReader& reader)
    {
        Member member;
        if (keyword == "method") {
            member.kind = MemberKind::Method;
            member.id = ToInt32(reader, reader.Integer("member identifier"), "member identifier");
            member.name = reader.Name("member name");
            member.parameters = ReadParameterList(reader);
            if (reader.TakePunctuation(':'))
                member.result = ReadType(reader);
        } else if (keyword == "property") {
            member.kind = MemberKind::Property;
            member.id = ToInt32(reader, reader.Integer("member identifier"), "member identifier");
            member.name = reader.Name("member name");
            reader.ExpectPunctuation(':');
            member.result = ReadType(reader);
            // One word may follow the type, as in: property 5 Count : long readonly.
            if (!reader.AtEnd()) {
                if (reader.Word("'readonly'") != "readonly")
                    reader.Fail("expected 'readonly'");
                member.readOnly = true;
            }
        } else {
            reader.Fail("unknown dispatch interface item '" + keyword + "'");
        }
        reader.ExpectEnd();
        member.line = reader.Line();
        entry.members.push_back(std::move(member));
    }

    // The keyword is the member's own name here. As a word it could hold dots or minus signs,
    // hence the identifier test. Each member states its value; none is counted on from the one
    // before.
    void EnumerationMember(Entry& entry, const std::string& keyword, LineReader& reader)
    {
        if (!IsIdentifier(keyword))
            reader.Fail("not a valid enumeration member: " + keyword);
        reader.ExpectPunctuation('=');
        EnumMember member{keyword, ToInt32(reader, reader.Integer("value"), "value")};
        reader.ExpectEnd();
        entry.enumMembers.push_back(std::move(member));
    }

    // The attributes come after the name, unlike those of a parameter: dispinterface DEvents
    // [default, source].
    void ClassMember(Entry& entry, const std::string& keyword, LineReader& reader)
    {
        ClassInterface item;
        if (keyword == "interface")
            item.dispatchInterface = false;
        else if (keyword == "dispinterface")
            item.dispatchInterface = true;
        else
            reader.Fail("unknown class item '" + keyword + "'");
        item.name = reader.Name("interface name");
        for (const std::string& attribute : ReadAttributeList(reader)) {
            if (attribute == "default")
                item.isDefault = true;
            else if (attribute == "source")
                item.isSource = true;
            else
                reader.Fail("unknown class interface attribute " + attribute);
        }
        reader.ExpectEnd();
        entry.classInterfaces.push_back(std::move(item));
    }

    // Checks that need the whole library.
    void CheckLibrary()
    {
        if (!haveLibraryUuid_)
            throw ParseFailure(libraryLine_, "the library has no uuid");
        // One map holds the identifiers of the library, its entries and the classids, so a clash
        // between different kinds is found too.
        std::map<GUID, std::string, GuidLess> identifiers;
        Claim(identifiers, result_.library.uuid, result_.library.name, libraryLine_);
        std::set<std::string> names;
        std::set<std::string> enumMemberNames;
        for (std::size_t i = 0; i < result_.entries.size(); ++i) {
            const Entry& entry = result_.entries[i];
            if (!names.insert(entry.name).second)
                throw ParseFailure(entry.line, "a second entry named " + entry.name);
            // EntryLine refuses a uuid on an enumeration, so there is none to demand or claim.
            if (entry.kind != EntryKind::Enumeration) {
                if (!entry.uuid)
                    throw ParseFailure(entry.line, entry.name + " has no uuid");
                Claim(identifiers, *entry.uuid, entry.name, entry.line);
            }
            switch (entry.kind) {
            case EntryKind::Interface:
                CheckInterface(entry, i);
                break;
            case EntryKind::DispatchInterface:
                CheckDispatchInterface(entry);
                break;
            case EntryKind::Enumeration:
                CheckEnumeration(entry, enumMemberNames);
                break;
            case EntryKind::Class:
                CheckClass(entry);
                break;
            }
        }
        // Classids share names and identifiers with the entries and are checked after them, so in
        // a clash between the two the classid is the one reported.
        for (const ClassIdentifier& id : result_.classIdentifiers) {
            if (!names.insert(id.name).second)
                throw ParseFailure(libraryLine_, "a second entry named " + id.name);
            Claim(identifiers, id.uuid, id.name, libraryLine_);
        }
    }

    // std::map needs an ordering and GUID has none of its own, so the text forms are compared.
    struct GuidLess {
        bool operator()(const GUID& a, const GUID& b) const { return com::GuidToString(a) < com::GuidToString(b); }
    };

    static void Claim(std::map<GUID, std::string, GuidLess>& identifiers, const GUID& uuid, const std::string& name,
                      int line)
    {
        // emplace leaves an existing key alone, so on a clash it->second still names the first
        // owner for the message.
        const auto [it, inserted] = identifiers.emplace(uuid, name);
        if (!inserted)
            throw ParseFailure(line, name + " has the identifier of " + it->second);
    }

    // Only IUnknown, IDispatch and interfaces above this one count as a base: for index 2 the
    // search covers entries 0 and 1. An interface therefore cannot derive from itself, and bases
    // cannot form a loop.
    void CheckInterface(const Entry& entry, std::size_t index)
    {
        const bool baseKnown =
            entry.base == "IUnknown" || entry.base == "IDispatch" ||
            std::any_of(result_.entries.begin(), result_.entries.begin() + static_cast<long>(index),
                        [&](const Entry& e) { return e.kind == EntryKind::Interface && e.name == entry.base; });
        if (!baseKnown)
            throw ParseFailure(entry.line, "unknown base interface " + entry.base);
        if (entry.HasFlag("dual") && !result_.IsDispatchInterface(entry.name)) {
            throw ParseFailure(entry.line, "a dual interface must derive from IDispatch");
        }
        for (const Member& member : entry.members)
            CheckInterfaceMember(member);
        CheckIdentifiers(entry);
    }

    void CheckInterfaceMember(const Member& member)
    {
        // The pointer count is compared as well, so HRESULT* does not pass.
        if (!(member.result == TypeName{"HRESULT", 0})) {
            throw ParseFailure(member.line, member.name + " must return HRESULT");
        }
        std::size_t outCount = 0;
        std::size_t inCount = 0;
        for (std::size_t i = 0; i < member.parameters.size(); ++i) {
            const Parameter& p = member.parameters[i];
            // Equal flags mean that neither or both were given.
            if (p.in == p.out)
                throw ParseFailure(member.line, p.name + " must be either [in] or [out]");
            if (p.out) {
                // i + 1 equals the size for the last parameter only: of two parameters, index 1
                // passes and index 0 fails. outCount can therefore end only as 0 or 1.
                if (!p.retval || i + 1 != member.parameters.size()) {
                    throw ParseFailure(member.line, p.name + ": an [out] parameter must be the last, [out, retval]");
                }
                const std::optional<VARTYPE> vt = OutTypeOf(result_, p.type);
                if (!vt || *vt == VT_EMPTY || *vt == VT_HRESULT) {
                    throw ParseFailure(member.line, "unknown or invalid type " + p.type.ToString());
                }
                ++outCount;
            } else {
                if (p.retval)
                    throw ParseFailure(member.line, p.name + ": retval needs [out]");
                CheckInParameter(member, p);
                ++inCount;
            }
        }
        // As outCount cannot exceed 1 here, this catches a propget with no result parameter. A
        // plain method may have one or none.
        if (member.kind == MemberKind::PropertyGet && outCount != 1) {
            throw ParseFailure(member.line, member.name + ": a propget needs one [out, retval] parameter");
        }
        // A propput must receive at least the new value and has nothing to hand back.
        if (member.kind == MemberKind::PropertyPut && (outCount != 0 || inCount == 0)) {
            throw ParseFailure(member.line, member.name + ": a propput takes [in] parameters only, at least one");
        }
    }

    // Shared by both kinds of interface, so a parameter type is judged alike in each.
    void CheckInParameter(const Member& member, const Parameter& p)
    {
        const std::optional<VARTYPE> vt = InTypeOf(result_, p.type);
        if (!vt || *vt == VT_EMPTY || *vt == VT_HRESULT) {
            throw ParseFailure(member.line, "unknown or invalid type " + p.type.ToString());
        }
        // By Automation convention an omitted argument arrives as a VT_ERROR VARIANT holding
        // DISP_E_PARAMNOTFOUND. A plain long or BSTR cannot express that.
        if (p.optional && *vt != VT_VARIANT) {
            throw ParseFailure(member.line, p.name + ": only VARIANT parameters can be optional");
        }
    }

    // Parameters need no [in] here; only out and retval are refused. The result is named directly,
    // not through an [out] parameter, so its type goes through InTypeOf as well.
    void CheckDispatchInterface(const Entry& entry)
    {
        for (const Member& member : entry.members) {
            for (const Parameter& p : member.parameters) {
                if (p.out || p.retval)
                    throw ParseFailure(member.line, p.name + ": dispatch members take [in] parameters only");
                CheckInParameter(member, p);
            }
            const std::optional<VARTYPE> vt = InTypeOf(result_, member.result);
            // VT_EMPTY passes for a method, which may return nothing, but not for a property,
            // which must have a value.
            if (!vt || *vt == VT_HRESULT || (member.kind == MemberKind::Property && *vt == VT_EMPTY)) {
                throw ParseFailure(member.line, "unknown or invalid type " + member.result.ToString());
            }
        }
        CheckIdentifiers(entry);
    }

    // Each member identifier names one method, one data property, or a
    // get/put pair of one name; each name (ignoring case, as callers look
    // names up) has one identifier.
    static void CheckIdentifiers(const Entry& entry)
    {
        std::map<std::int32_t, std::vector<const Member*>> byId;
        std::map<std::string, std::int32_t> idByName;
        for (const Member& member : entry.members) {
            // A repeated name is accepted with the same identifier, which lets the second half of
            // a get/put pair through to the test below. Size as 3 and later SIZE as 4 fails here.
            const auto [it, inserted] = idByName.emplace(Lowered(member.name), member.id);
            if (!inserted && it->second != member.id) {
                throw ParseFailure(member.line,
                                   member.name + " already has the identifier " + std::to_string(it->second));
            }
            std::vector<const Member*>& same = byId[member.id];
            for (const Member* other : same) {
                // Here the spelling must match exactly: propget 3 Size pairs with propput 3 Size,
                // not with propput 3 size. A third member on one identifier fails, because it
                // cannot pair with both of those already there.
                const bool pair = other->name == member.name &&
                                  ((other->kind == MemberKind::PropertyGet && member.kind == MemberKind::PropertyPut) ||
                                   (other->kind == MemberKind::PropertyPut && member.kind == MemberKind::PropertyGet));
                if (!pair) {
                    throw ParseFailure(member.line, "identifier " + std::to_string(member.id) + " is already used by " +
                                                        other->name);
                }
            }
            // The pointers lead into entry.members, which does not change while this map exists.
            same.push_back(&member);
        }
    }

    // memberNames is shared by all enumerations of the library, so a member name used in one
    // cannot appear in another. Errors carry the line of the enumeration, not of the member.
    static void CheckEnumeration(const Entry& entry, std::set<std::string>& memberNames)
    {
        if (entry.enumMembers.empty())
            throw ParseFailure(entry.line, entry.name + " has no members");
        for (const EnumMember& member : entry.enumMembers) {
            if (!memberNames.insert(member.name).second) {
                throw ParseFailure(entry.line, "enumeration member " + member.name + " is defined twice");
            }
        }
    }

    // All lines have been read by now, so a class can list an interface declared further down. The
    // kind must fit as well as the name.
    void CheckClass(const Entry& entry)
    {
        int defaults = 0;
        int defaultSources = 0;
        for (const ClassInterface& item : entry.classInterfaces) {
            const Entry* target = result_.Find(item.name);
            const EntryKind wanted = item.dispatchInterface ? EntryKind::DispatchInterface : EntryKind::Interface;
            if (target == nullptr || target->kind != wanted) {
                throw ParseFailure(entry.line, entry.name + ": " + item.name + " is not a known " +
                                                   (item.dispatchInterface ? "dispinterface" : "interface"));
            }
            // Selects the counter, then increments it. Sources are counted apart, so a class may
            // have one default of each sort but not two of either.
            if (item.isDefault)
                ++(item.isSource ? defaultSources : defaults);
        }
        if (defaults > 1 || defaultSources > 1)
            throw ParseFailure(entry.line, entry.name + " has two defaults");
    }

    TypeLibrary result_;
    bool haveLibrary_ = false;
    bool haveLibraryUuid_ = false;
    bool inBlock_ = false;
    // Has meaning only while inBlock_ is true; the end line does not reset it.
    bool inLibrary_ = false;
    int libraryLine_ = 0;
    std::string blockName_;
};

}  // namespace

// On a ParseFailure the assignment is not completed, so library stays empty and error is set.
// Other exceptions, such as bad_alloc, pass through to the caller.
ParseResult ParseTypeLibrary(std::string_view text)
{
    ParseResult result;
    try {
        result.library = Parser().Parse(text);
    } catch (const ParseFailure& failure) {
        result.error = failure.what();
    }
    return result;
}

}  // namespace movrel::typelib
