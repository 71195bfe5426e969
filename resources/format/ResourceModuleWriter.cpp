/*
 * Serialises a ResourceTable into module bytes. WriteResourceModule puts down a header with zeroes
 * for size and checksum, then one record for each resource, and lastly has SealResourceModule fill
 * in the two fields, which can be known only once the payload is complete. Dialogs and bitmaps are
 * first built in a buffer of their own, because a record's size stands before its data.
 */
#include "resources/format/Crc32.h"
#include "resources/format/ResourceModuleFormat.h"

namespace movrel::resources {

namespace {

class ByteWriter {
public:
    void U8(uint8_t value) { m_bytes.push_back(value); }
    // Keeps the low 16 bits only, low byte first: 65537 would be written as 1. Callers must
    // therefore pass values within the format's limits.
    void U16(uint32_t value)
    {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value)
    {
        U16(value & 0xFFFFu);
        U16(value >> 16);
    }
    void Units(const std::u16string& text)
    {
        for (char16_t c : text)
            U16(c);
    }
    void Text(const std::u16string& text)
    {
        U16(static_cast<uint32_t>(text.size()));
        Units(text);
    }
    void Bytes(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Gives a reference, so that a caller can move the bytes out; the writer is not meant for
    // further use after that.
    std::vector<uint8_t>& Result() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> DialogData(const DialogTemplate& dialog)
{
    ByteWriter out;
    out.U16(static_cast<uint32_t>(dialog.width));
    out.U16(static_cast<uint32_t>(dialog.height));
    out.U32(dialog.styles);
    out.U16(static_cast<uint32_t>(dialog.fontPointSize));
    out.Text(dialog.fontName);
    out.Text(dialog.caption);
    out.U16(static_cast<uint32_t>(dialog.controls.size()));
    for (const auto& control : dialog.controls) {
        // The cast keeps the bit pattern: -1 is written as FF FF FF FF and read back as -1.
        out.U32(static_cast<uint32_t>(control.id));
        out.U8(static_cast<uint8_t>(control.kind));
        out.U8(0);
        out.U32(control.styles);
        out.U16(static_cast<uint32_t>(control.x));
        out.U16(static_cast<uint32_t>(control.y));
        out.U16(static_cast<uint32_t>(control.width));
        out.U16(static_cast<uint32_t>(control.height));
        out.Text(control.text);
    }
    return std::move(out.Result());
}

std::vector<uint8_t> BitmapData(const IndexedBitmap& bitmap)
{
    ByteWriter out;
    out.U16(static_cast<uint32_t>(bitmap.width));
    out.U16(static_cast<uint32_t>(bitmap.height));
    out.Bytes(bitmap.pixels);
    return std::move(out.Result());
}

void Record(ByteWriter& out, uint8_t kind, int32_t id, const std::vector<uint8_t>& data)
{
    out.U8(kind);
    out.U8(0);
    out.U16(0);
    out.U32(static_cast<uint32_t>(id));
    out.U32(static_cast<uint32_t>(data.size()));
    out.Bytes(data);
}

// Overwrites four bytes that must already exist; the vector is not extended.
void PutU32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> WriteResourceModule(const ResourceTable& table)
{
    using namespace ModuleFormat;
    ByteWriter out;
    for (char c : kMagic)
        out.U8(static_cast<uint8_t>(c));
    out.U16(kVersion);
    out.U16(table.language);
    out.U32(0);  // payload size, sealed below
    out.U32(0);  // checksum, sealed below
    out.U32(static_cast<uint32_t>(table.strings.size() + table.dialogs.size() + table.bitmaps.size()));
    // The maps are ordered, so records come out by kind and then by ascending id, and equal tables
    // give equal bytes.
    for (const auto& [id, text] : table.strings) {
        ByteWriter data;
        // Written without a unit count, unlike the texts in dialogs: the record size tells the
        // length.
        data.Units(text);
        Record(out, kString, id, data.Result());
    }
    for (const auto& [id, dialog] : table.dialogs)
        Record(out, kDialog, id, DialogData(dialog));
    for (const auto& [id, bitmap] : table.bitmaps)
        Record(out, kBitmap, id, BitmapData(bitmap));
    std::vector<uint8_t> bytes = std::move(out.Result());
    SealResourceModule(bytes);
    return bytes;
}

void SealResourceModule(std::vector<uint8_t>& bytes)
{
    using namespace ModuleFormat;
    // Too short to hold the fields, so the bytes stay unchanged.
    if (bytes.size() < kHeaderSize)
        return;
    std::size_t payload = bytes.size() - kHeaderSize;
    // Offset 12 follows 8 bytes of magic and two u16 fields; the checksum comes 4 bytes later. The
    // checksum covers the payload alone, so writing the size does not affect it.
    PutU32(bytes, 12, static_cast<uint32_t>(payload));
    PutU32(bytes, 16, Crc32(bytes.data() + kHeaderSize, payload));
}

}  // namespace movrel::resources
