/*
 * Builds the inputs that the resource tests share: a ready table, the bytes of a file, and module
 * bytes put together by hand. A RawModule collects record bytes through chained calls, lowest byte
 * first, and Finish wraps them in a payload and a header without changing the builder. StringData
 * and BitmapData make the data part that is then handed to Record.
 */
#include "ModuleTestData.h"

#include "resources/format/Crc32.h"

#include <fstream>
#include <iterator>

namespace movrel::resources::testing {

ResourceTable SampleTable()
{
    ResourceTable table;
    table.language = 0x0407;
    // Ids 1, 2 and 10240 leave gaps on purpose of no order; the second text has a character beyond
    // U+FFFF, which takes two UTF-16 units (D83D DE00).
    table.strings[1] = u"One";
    table.strings[2] = u"Zwei \U0001F600 \u00E4";
    table.strings[10240] = u"ist gleich";
    DialogTemplate dialog;
    dialog.width = 130;
    dialog.height = 135;
    dialog.styles = DialogStyle::ModalFrame | DialogStyle::Caption;
    dialog.caption = u"Daten";
    dialog.fontName = u"MS Shell Dlg";
    dialog.fontPointSize = 8;
    DialogControl ok;
    ok.id = 1;
    ok.kind = ControlKind::DefaultPushButton;
    ok.styles = ControlStyle::TabStop;
    ok.text = u"&Fertig";
    ok.x = 7, ok.y = 114, ok.width = 50, ok.height = 14;
    DialogControl label;
    label.kind = ControlKind::StaticText;
    label.text = u"Typ:\nzwei Zeilen";
    label.x = 6, label.y = 5, label.width = 38, label.height = 8;
    dialog.controls = {ok, label};
    table.dialogs[4099] = dialog;
    IndexedBitmap bitmap;
    bitmap.width = 3;
    bitmap.height = 2;
    // Row by row, width times height: 3 * 2 = 6 pixels. The seal test in
    // ResourceModuleFormatTest.cpp flips the last byte of the written module and counts on it
    // being this final 1.
    bitmap.pixels = {0, 1, 2, 3, 2, 1};
    table.bitmaps[7] = bitmap;
    return table;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so callers must check for that
    // themselves.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

RawModule& RawModule::U8(uint32_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

RawModule& RawModule::U16(uint32_t value)
{
    // U8 keeps just the low byte, so no mask is needed: 0x0407 is stored as 07 04.
    return U8(value).U8(value >> 8);
}

RawModule& RawModule::U32(uint32_t value)
{
    return U16(value & 0xFFFF).U16(value >> 16);
}

RawModule& RawModule::Units(const std::u16string& text)
{
    for (char16_t c : text)
        U16(c);
    return *this;
}

RawModule& RawModule::Text(const std::u16string& text)
{
    // The count is in UTF-16 units, so a surrogate pair counts as two.
    return U16(static_cast<uint32_t>(text.size())).Units(text);
}

RawModule& RawModule::Record(uint8_t kind, int32_t id, const std::vector<uint8_t>& data)
{
    // Twelve header bytes: the kind, three zero bytes, the id and the data size. A negative id
    // keeps its bit pattern through the cast.
    U8(kind).U8(0).U16(0).U32(static_cast<uint32_t>(id)).U32(static_cast<uint32_t>(data.size()));
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    return *this;
}

std::vector<uint8_t> RawModule::Finish(uint32_t recordCount, uint16_t version, uint16_t language) const
{
    RawModule payload;
    // The count is taken from the caller and not checked against the records. It belongs to the
    // payload, so the size and the checksum below cover it.
    payload.U32(recordCount);
    payload.m_bytes.insert(payload.m_bytes.end(), m_bytes.begin(), m_bytes.end());
    RawModule file;
    for (char c : ModuleFormat::kMagic)
        file.U8(static_cast<uint8_t>(c));
    file.U16(version).U16(language).U32(static_cast<uint32_t>(payload.m_bytes.size()));
    file.U32(Crc32(payload.m_bytes.data(), payload.m_bytes.size()));
    file.m_bytes.insert(file.m_bytes.end(), payload.m_bytes.begin(), payload.m_bytes.end());
    return file.m_bytes;
}

std::vector<uint8_t> StringData(const std::u16string& text)
{
    RawModule data;
    data.Units(text);
    return data.Bytes();
}

std::vector<uint8_t> BitmapData(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels)
{
    RawModule data;
    data.U16(width).U16(height);
    std::vector<uint8_t> bytes = data.Bytes();
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

}  // namespace movrel::resources::testing
