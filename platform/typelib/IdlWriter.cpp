/*
 * Prints a type library as IDL text. WriteIdl sets the order of the whole: the library's
 * attributes, forward declarations, enumerations, then interfaces and classes. One writer for each
 * kind of entry appends to a shared stream, while smaller helpers return the text of attributes,
 * members and parameters. The library is only read, and its names, types and flags are printed as
 * stored, without a check that the result compiles.
 */
#include "platform/typelib/IdlWriter.h"

#include <cstdio>
#include <sstream>

namespace movrel::typelib {
namespace {

// Drops the first and last characters, which are the braces of the usual GUID text, because IDL's
// uuid attribute takes the bare digits and hyphens.
std::string UnbracedGuid(const GUID& guid)
{
    const std::string text = com::GuidToString(guid);
    return text.substr(1, text.size() - 2);
}

// Puts a backslash before quotes and backslashes, so C:\x is written as C:\\x. Other characters,
// line breaks included, go through unchanged.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Pads to at least four digits: 1033 gives 0x0409. A larger value takes more, at most eight, which
// the buffer has room for.
std::string Hex4(std::uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", value);
    return buffer;
}

void WriteAttributeBlock(std::ostringstream& out, const std::string& indent, const std::vector<std::string>& attributes)
{
    out << indent << "[\n";
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // IDL separates attributes with commas and allows none after the last, hence the look
        // ahead at i + 1.
        out << indent << "  " << attributes[i] << (i + 1 < attributes.size() ? "," : "") << "\n";
    }
    out << indent << "]\n";
}

// Attributes that are not set are left out instead of being printed empty. Flags are already IDL
// words and follow unquoted.
std::vector<std::string> EntryAttributes(const Entry& entry)
{
    std::vector<std::string> attributes;
    if (entry.uuid)
        attributes.push_back("uuid(" + UnbracedGuid(*entry.uuid) + ")");
    if (!entry.helpString.empty())
        attributes.push_back("helpstring(" + Quoted(entry.helpString) + ")");
    for (const std::string& flag : entry.flags)
        attributes.push_back(flag);
    return attributes;
}

// The bracketed list appears only when at least one attribute is set. A result parameter r starts
// with [out, retval], followed by its type and name; one with no attributes is just type and name.
std::string ParameterText(const Parameter& p)
{
    std::vector<std::string> attributes;
    if (p.in)
        attributes.push_back("in");
    if (p.out)
        attributes.push_back("out");
    if (p.retval)
        attributes.push_back("retval");
    if (p.optional)
        attributes.push_back("optional");
    std::string text;
    if (!attributes.empty()) {
        text = "[";
        for (std::size_t i = 0; i < attributes.size(); ++i)
            text += (i ? ", " : "") + attributes[i];
        text += "] ";
    }
    return text + p.type.ToString() + " " + p.name;
}

std::string ParameterListText(const Member& member)
{
    std::string text = "(";
    for (std::size_t i = 0; i < member.parameters.size(); ++i) {
        text += (i ? ", " : "") + ParameterText(member.parameters[i]);
    }
    return text + ")";
}

// The id is written for every member, so the brackets are never empty. A getter with DISPID 3 and
// no help text gives [id(3), propget]. Plain methods and dispatch properties carry no kind word.
std::string MemberAttributes(const Member& member)
{
    std::string text = "[id(" + std::to_string(member.id) + ")";
    if (member.kind == MemberKind::PropertyGet)
        text += ", propget";
    if (member.kind == MemberKind::PropertyPut)
        text += ", propput";
    if (member.readOnly)
        text += ", readonly";
    if (!member.helpString.empty())
        text += ", helpstring(" + Quoted(member.helpString) + ")";
    return text + "]";
}

void WriteEnumeration(std::ostringstream& out, const Entry& entry)
{
    out << "    typedef enum " << entry.name << " {\n";
    for (std::size_t i = 0; i < entry.enumMembers.size(); ++i) {
        const EnumMember& m = entry.enumMembers[i];
        // Every value is written out, so the numbers do not depend on the order of the members.
        out << "        " << m.name << " = " << m.value << (i + 1 < entry.enumMembers.size() ? "," : "") << "\n";
    }
    out << "    } " << entry.name << ";\n\n";
}

void WriteInterface(std::ostringstream& out, const Entry& entry)
{
    WriteAttributeBlock(out, "    ", EntryAttributes(entry));
    out << "    interface " << entry.name << " : " << entry.base << "\n    {\n";
    for (const Member& m : entry.members) {
        out << "        " << MemberAttributes(m) << " " << m.result.ToString() << " " << m.name << ParameterListText(m)
            << ";\n";
    }
    out << "    };\n\n";
}

// The syntax wants all properties ahead of all methods, but the entry keeps both in one list, so
// it is walked twice. Within each section the library's order is kept, and both headings are
// printed even when nothing follows them.
void WriteDispatchInterface(std::ostringstream& out, const Entry& entry)
{
    WriteAttributeBlock(out, "    ", EntryAttributes(entry));
    out << "    dispinterface " << entry.name << "\n    {\n        properties:\n";
    for (const Member& m : entry.members) {
        if (m.kind != MemberKind::Property)
            continue;
        out << "            " << MemberAttributes(m) << " " << m.result.ToString() << " " << m.name << ";\n";
    }
    out << "        methods:\n";
    for (const Member& m : entry.members) {
        if (m.kind == MemberKind::Property)
            continue;
        out << "            " << MemberAttributes(m) << " " << m.result.ToString() << " " << m.name
            << ParameterListText(m) << ";\n";
    }
    out << "    };\n\n";
}

// Lists the interfaces of a class with their roles: one that is both default and source gets
// [default, source], and one that is neither gets no brackets.
void WriteClass(std::ostringstream& out, const Entry& entry)
{
    WriteAttributeBlock(out, "    ", EntryAttributes(entry));
    out << "    coclass " << entry.name << "\n    {\n";
    for (const ClassInterface& item : entry.classInterfaces) {
        std::string attributes;
        if (item.isDefault)
            attributes += "default";
        if (item.isSource)
            attributes += std::string(attributes.empty() ? "" : ", ") + "source";
        out << "        " << (attributes.empty() ? "" : "[" + attributes + "] ")
            << (item.dispatchInterface ? "dispinterface " : "interface ") << item.name << ";\n";
    }
    out << "    };\n\n";
}

}  // namespace

// Returns the whole text in memory; writing it somewhere is left to the caller. Entries of the
// same kind keep the library's order.
std::string WriteIdl(const TypeLibrary& library)
{
    const LibraryAttributes& lib = library.library;
    std::ostringstream out;
    out << "// " << lib.name << " " << lib.majorVersion << "." << lib.minorVersion
        << ": the automation interfaces, printed from the component's type library.\n\n";
    std::vector<std::string> attributes = {
        "uuid(" + UnbracedGuid(lib.uuid) + ")",
        "version(" + std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion) + ")",
        "lcid(" + Hex4(lib.lcid) + ")",
    };
    if (!lib.helpString.empty())
        attributes.push_back("helpstring(" + Quoted(lib.helpString) + ")");
    for (const std::string& flag : lib.flags)
        attributes.push_back(flag);
    WriteAttributeBlock(out, "", attributes);
    // The imported standard library supplies the base automation types, such as IDispatch, that
    // the interfaces below build on.
    out << "library " << lib.name << "\n{\n    importlib(\"stdole2.tlb\");\n\n";

    // Interfaces can name each other in their members in any order, so all are declared before the
    // first is defined. The flag only avoids a stray blank line when there are none.
    bool declared = false;
    for (const Entry& entry : library.entries) {
        if (entry.kind == EntryKind::Interface || entry.kind == EntryKind::DispatchInterface) {
            out << "    " << (entry.kind == EntryKind::Interface ? "interface " : "dispinterface ") << entry.name
                << ";\n";
            declared = true;
        }
    }
    if (declared)
        out << "\n";
    // Enumerations get a pass of their own ahead of the interfaces, because they have no forward
    // declaration and a member's type may name one.
    for (const Entry& entry : library.entries) {
        if (entry.kind == EntryKind::Enumeration)
            WriteEnumeration(out, entry);
    }
    for (const Entry& entry : library.entries) {
        switch (entry.kind) {
        case EntryKind::Interface:
            WriteInterface(out, entry);
            break;
        case EntryKind::DispatchInterface:
            WriteDispatchInterface(out, entry);
            break;
        case EntryKind::Class:
            WriteClass(out, entry);
            break;
        // Already written by the pass above; printing it here would define it twice.
        case EntryKind::Enumeration:
            break;
        }
    }
    out << "};\n";
    return out.str();
}

}  // namespace movrel::typelib
