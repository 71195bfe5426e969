/*
 * Turns the bytes of a resource module into a ResourceTable or an error with the place where
 * reading stopped. ReadResourceModule checks size, magic, version, payload length and checksum in
 * that order, and only then lets ReadPayload walk the records. Each record gets a SpanReader of
 * its own, from which ReadString, ReadDialog or ReadBitmap takes its fields in file order. A
 * broken rule inside the payload is thrown as ReadFailure and becomes the returned error, so no
 * partly filled table gets out.
 */
#include "resources/format/Crc32.h"
#include "resources/format/ResourceModuleFormat.h"
#include "text/Utf.h"

#include <cstring>
#include <set>

namespace movrel::resources {

namespace {

using namespace ModuleFormat;

// Carries an error code and its place from any depth of the payload parsing up to
// ReadResourceModule, which catches it.
struct ReadFailure {
    ModuleError error;
    std::string detail;
};

// Bounds-checked little-endian reading of one span; every read that would
// pass the end throws ReadFailure instead.
class SpanReader {
public:
    // The reader keeps the pointer and copies nothing, so the bytes must outlive it. The where
    // text is the place named in its failures.
    SpanReader(const uint8_t* data, std::size_t size, std::string where)
        : m_data(data), m_size(size), m_where(std::move(where))
    {}

    uint8_t U8() { return Take(1)[0]; }
    uint16_t U16()
    {
        const uint8_t* p = Take(2);
        // Low byte first: the bytes 09 04 give 0x0409.
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t U32()
    {
        const uint8_t* p = Take(4);
        // The bytes are widened to uint32_t before shifting, because a byte of 0x80 or more
        // shifted by 24 would not fit in an int.
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    }
    // The bytes FF FF FF FF give -1, the value of kNoControlId.
    int32_t I32() { return static_cast<int32_t>(U32()); }
    const uint8_t* Take(std::size_t count)
    {
        // Compares with what is left instead of adding count to m_pos, a sum that could wrap for a
        // huge count. m_pos never exceeds m_size, so the subtraction itself cannot wrap.
        if (count > m_size - m_pos)
            throw ReadFailure{ModuleError::RecordOverrun, m_where};
        const uint8_t* p = m_data + m_pos;
        m_pos += count;
        return p;
    }
    std::size_t Remaining() const { return m_size - m_pos; }
    void ExpectEnd() const
    {
        if (m_pos != m_size)
            throw ReadFailure{ModuleError::TrailingData, m_where};
    }
    const std::string& Where() const { return m_where; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_where;
};

void CheckText(const std::u16string& text, const std::string& where)
{
    if (text.size() > kMaxTextUnits)
        throw ReadFailure{ModuleError::BadText, where + ": text too long"};
    if (text.find(u'\0') != std::u16string::npos)
        throw ReadFailure{ModuleError::BadText, where + ": NUL in text"};
    // The converted text is thrown away; the conversion serves only as a test, since it gives
    // nothing for an unpaired surrogate.
    if (!text::Utf8FromUtf16(text))
        throw ReadFailure{ModuleError::BadText, where + ": unpaired surrogate"};
}

std::u16string Units(SpanReader& in, std::size_t count)
{
    // Comes before the multiplication and the allocation, so both work with at most 4096 units.
    if (count > kMaxTextUnits)
        throw ReadFailure{ModuleError::BadText, in.Where() + ": text too long"};
    const uint8_t* p = in.Take(count * 2);
    std::u16string text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    CheckText(text, in.Where());
    return text;
}

// The count is read while the argument is evaluated, so the reader already stands on the first
// unit when Units starts.
std::u16string Text(SpanReader& in)
{
    return Units(in, in.U16());
}

// A string record stores no count; its length follows from the record size. A record of 10 bytes
// holds 5 units, and an odd size cannot be split into units.
std::u16string ReadString(SpanReader& in)
{
    if (in.Remaining() % 2 != 0)
        throw ReadFailure{ModuleError::BadText, in.Where() + ": odd byte count"};
    std::u16string text = Units(in, in.Remaining() / 2);
    in.ExpectEnd();
    return text;
}

// The value is read as unsigned 16 bits, so it cannot be negative and only the upper limit needs a
// check.
int DialogUnits(SpanReader& in, const char* what)
{
    int value = in.U16();
    if (value > kMaxDialogUnits)
        throw ReadFailure{ModuleError::BadDialog, in.Where() + ": " + what + " out of range"};
    return value;
}

// The calls must keep the order of the fields in the file, since each read moves the position on
// for the next.
DialogTemplate ReadDialog(SpanReader& in)
{
    DialogTemplate dialog;
    dialog.width = DialogUnits(in, "width");
    dialog.height = DialogUnits(in, "height");
    dialog.styles = in.U32();
    // With kAllBits at 0xF, a style value of 0x10 or any higher bit is refused.
    if (dialog.styles & ~DialogStyle::kAllBits)
        throw ReadFailure{ModuleError::BadDialog, in.Where() + ": unknown dialog style"};
    dialog.fontPointSize = in.U16();
    if (dialog.fontPointSize > kMaxFontPoints)
        throw ReadFailure{ModuleError::BadDialog, in.Where() + ": font size out of range"};
    dialog.fontName = Text(in);
    dialog.caption = Text(in);
    std::size_t count = in.U16();
    if (count > kMaxControls)
        throw ReadFailure{ModuleError::BadDialog, in.Where() + ": too many controls"};
    // Ids seen so far in this dialog; another dialog may use the same ones.
    std::set<int32_t> ids;
    for (std::size_t i = 0; i < count; ++i) {
        DialogControl control;
        control.id = in.I32();
        if (control.id < kNoControlId || control.id > 0xFFFF)
            throw ReadFailure{ModuleError::BadDialog, in.Where() + ": control id out of range"};
        // Controls without an id skip the set, so a dialog may hold several labels that all carry
        // -1.
        if (control.id != kNoControlId && !ids.insert(control.id).second)
            throw ReadFailure{ModuleError::DuplicateId, in.Where() + ": control id twice"};
        uint8_t kind = in.U8();
        // The raw byte is checked before the cast, so control.kind only ever holds a known
        // enumerator.
        if (!IsKnownControlKind(kind))
            throw ReadFailure{ModuleError::BadDialog, in.Where() + ": unknown control kind"};
        control.kind = static_cast<ControlKind>(kind);
        if (in.U8() != 0)
            throw ReadFailure{ModuleError::ReservedNotZero, in.Where()};
        control.styles = in.U32();
        if (control.styles & ~ControlStyle::kAllBits)
            throw ReadFailure{ModuleError::BadDialog, in.Where() + ": unknown control style"};
        control.x = DialogUnits(in, "x");
        control.y = DialogUnits(in, "y");
        control.width = DialogUnits(in, "width");
        control.height = DialogUnits(in, "height");
        control.text = Text(in);
        dialog.controls.push_back(std::move(control));
    }
    in.ExpectEnd();
    return dialog;
}

IndexedBitmap ReadBitmap(SpanReader& in)
{
    IndexedBitmap bitmap;
    bitmap.width = in.U16();
    bitmap.height = in.U16();
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.width > kMaxBitmapSide || bitmap.height > kMaxBitmapSide)
        throw ReadFailure{ModuleError::BadBitmap, in.Where() + ": size out of range"};
    // Both sides are at most 1024 here, so the product is at most 1048576.
    std::size_t count = static_cast<std::size_t>(bitmap.width) * bitmap.height;
    // The pixels must fill the rest of the record exactly. This covers too few as well as too many
    // bytes, so no ExpectEnd is needed afterwards.
    if (in.Remaining() != count)
        throw ReadFailure{ModuleError::BadBitmap, in.Where() + ": pixel count differs from size"};
    const uint8_t* p = in.Take(count);
    bitmap.pixels.assign(p, p + count);
    for (uint8_t index : bitmap.pixels)
        if (index >= kBitmapColourCount)
            throw ReadFailure{ModuleError::BadBitmap, in.Where() + ": colour index above 3"};
    return bitmap;
}

// emplace leaves an existing entry alone and reports it, which makes a repeated id an error
// instead of a replacement. Each kind has its own map, so a string and a dialog may share an id.
template <typename Map, typename Value>
void Insert(Map& map, int32_t id, Value&& value, const std::string& where)
{
    if (!map.emplace(id, std::forward<Value>(value)).second)
        throw ReadFailure{ModuleError::DuplicateId, where};
}

ResourceTable ReadPayload(const uint8_t* data, std::size_t size, uint16_t language)
{
    ResourceTable table;
    table.language = language;
    SpanReader payload(data, size, "payload");
    uint32_t count = payload.U32();
    if (count > kMaxRecords)
        throw ReadFailure{ModuleError::TooManyRecords, "payload"};
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = payload.U8();
        uint8_t reserved1 = payload.U8();
        uint16_t reserved2 = payload.U16();
        int32_t id = payload.I32();
        uint32_t length = payload.U32();
        // Records are counted from 0 here, and the id is added so that a message can be traced to
        // its resource.
        std::string where = "record " + std::to_string(i) + " (id " + std::to_string(id) + ")";
        if (reserved1 != 0 || reserved2 != 0)
            throw ReadFailure{ModuleError::ReservedNotZero, where};
        // Take would refuse this length too, but its failure would name only "payload" and not the
        // record.
        if (length > payload.Remaining())
            throw ReadFailure{ModuleError::RecordOverrun, where};
        // The record's reader ends where the record ends, so a wrong length inside it cannot reach
        // into the next one. Take has already moved payload on to the next record header.
        SpanReader record(payload.Take(length), length, where);
        switch (kind) {
        case kString:
            Insert(table.strings, id, ReadString(record), where);
            break;
        case kDialog:
            Insert(table.dialogs, id, ReadDialog(record), where);
            break;
        case kBitmap:
            Insert(table.bitmaps, id, ReadBitmap(record), where);
            break;
        // A record of an unknown kind makes the whole read fail; it is not skipped.
        default:
            throw ReadFailure{ModuleError::UnknownRecordKind, where};
        }
    }
    payload.ExpectEnd();
    return table;
}

}  // namespace

const char* ModuleErrorText(ModuleError error)
{
    // The switch has no default, so a compiler with switch warnings can point out an enumerator
    // without a text. The return after it serves values outside the enumeration.
    switch (error) {
    case ModuleError::None:
        return "no error";
    case ModuleError::TooLarge:
        return "file too large";
    case ModuleError::Truncated:
        return "file truncated";
    case ModuleError::BadMagic:
        return "not a resource module";
    case ModuleError::UnknownVersion:
        return "unknown format version";
    case ModuleError::SizeMismatch:
        return "payload size disagrees with the file size";
    case ModuleError::ChecksumMismatch:
        return "checksum mismatch";
    case ModuleError::TooManyRecords:
        return "too many records";
    case ModuleError::UnknownRecordKind:
        return "unknown record kind";
    case ModuleError::ReservedNotZero:
        return "reserved field not zero";
    case ModuleError::RecordOverrun:
        return "record runs past its end";
    case ModuleError::TrailingData:
        return "unexpected bytes after a record";
    case ModuleError::DuplicateId:
        return "duplicate id";
    case ModuleError::BadText:
        return "malformed text";
    case ModuleError::BadDialog:
        return "malformed dialog template";
    case ModuleError::BadBitmap:
        return "malformed bitmap";
    }
    return "unknown error";
}

ModuleReadResult ReadResourceModule(const uint8_t* data, std::size_t size)
{
    ModuleReadResult result;
    // Returns a copy of result with the error filled in. The table in it is still unset, because
    // result.table is assigned only when ReadPayload returns.
    auto fail = [&result](ModuleError error, std::string detail) {
        result.error = error;
        result.detail = std::move(detail);
        return result;
    };
    if (size > kMaxFileSize)
        return fail(ModuleError::TooLarge, "file");
    // Must precede any read of data and the subtractions of kHeaderSize below, which would wrap
    // for a shorter input.
    if (size < kHeaderSize)
        return fail(ModuleError::Truncated, "header");
    // The whole header is there, so these reads cannot run past it.
    SpanReader header(data, kHeaderSize, "header");
    if (std::memcmp(header.Take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
        return fail(ModuleError::BadMagic, "header");
    uint16_t version = header.U16();
    if (version != kVersion)
        return fail(ModuleError::UnknownVersion, "version " + std::to_string(version));
    uint16_t language = header.U16();
    uint32_t payloadSize = header.U32();
    uint32_t checksum = header.U32();
    // With a file of 120 bytes the payload is 100: a header that says 101 gives Truncated, one
    // that says 99 gives SizeMismatch.
    if (payloadSize > size - kHeaderSize)
        return fail(ModuleError::Truncated, "payload");
    if (payloadSize != size - kHeaderSize)
        return fail(ModuleError::SizeMismatch, "payload");
    // The length has been matched with the file by now, so the checksum runs over exactly the
    // bytes present.
    if (Crc32(data + kHeaderSize, payloadSize) != checksum)
        return fail(ModuleError::ChecksumMismatch, "payload");
    // Only ReadFailure is caught; other exceptions, such as a failed allocation, pass on to the
    // caller.
    try {
        result.table = ReadPayload(data + kHeaderSize, payloadSize, language);
    } catch (const ReadFailure& failure) {
        return fail(failure.error, failure.detail);
    }
    return result;
}

}  // namespace movrel::resources
