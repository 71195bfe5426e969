/*
 * An open-addressing hash table with linear probing, whose slots refer to texts kept in a separate
 * vector. Insert and Contains both hash the folded text and let SlotOf find either the equal text
 * or the free slot where it would go. Texts are never removed singly, so a free slot reliably ends
 * a search.
 */
#include "platform/ui/CaseInsensitiveTextSet.h"

#include <QChar>
#include <QString>

namespace movrel::ui {

namespace {

// Must be a power of two: Grow only doubles it, and the masks rely on that.
constexpr std::size_t kMinimumSlots = 16;

// Texts that compare equal must fold alike here, or their hashes differ and a duplicate gets in.
char32_t Folded(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= 'A' && codePoint <= 'Z' ? codePoint + ('a' - 'A') : codePoint;
    return QChar::toCaseFolded(codePoint);
}

}  // namespace

std::size_t CaseInsensitiveTextSet::FoldedHash(QStringView text)
{
    // FNV-1a over the folded code points.
    std::size_t hash = 14695981039346656037ull;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        char32_t unit = text[i].unicode();
        // A surrogate without its partner is hashed as it stands.
        if (QChar::isHighSurrogate(unit) && i + 1 < length && text[i + 1].isLowSurrogate()) {
            unit = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        hash = (hash ^ Folded(unit)) * 1099511628211ull;
    }
    return hash;
}

void CaseInsensitiveTextSet::Reserve(std::size_t count)
{
    m_texts.reserve(count);
    if (count * 2 > m_slots.size())
        Grow(count * 2);
}

// Needs a non-empty table; half of it being free ends the loop. With 16 slots, a search starting
// at 15 goes on at 0.
std::size_t CaseInsensitiveTextSet::SlotOf(QStringView text, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t index = hash & mask;
    while (m_slots[index] != 0) {
        const std::uint64_t slot = m_slots[index];
        if (static_cast<std::uint32_t>(slot >> 32) == hash &&
            m_texts[static_cast<std::uint32_t>(slot) - 1].compare(text, Qt::CaseInsensitive) == 0)
            return index;
        index = (index + 1) & mask;
    }
    return index;
}

bool CaseInsensitiveTextSet::Insert(QStringView text)
{
    // Grows before the slot is looked up, as growing would invalidate the reference. With 16 slots
    // the ninth text asks for 18 and gets 32.
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        Grow((m_texts.size() + 1) * 2);
    const auto hash = static_cast<std::uint32_t>(FoldedHash(text) >> 32);
    std::uint64_t& slot = m_slots[SlotOf(text, hash)];
    if (slot != 0)
        return false;
    m_texts.push_back(text);
    // The size after push_back is the index plus one, so a used slot is never 0.
    slot = (static_cast<std::uint64_t>(hash) << 32) | static_cast<std::uint32_t>(m_texts.size());
    return true;
}

bool CaseInsensitiveTextSet::Contains(QStringView text) const
{
    if (m_slots.empty())
        return false;
    return m_slots[SlotOf(text, static_cast<std::uint32_t>(FoldedHash(text) >> 32))] != 0;
}

void CaseInsensitiveTextSet::Clear()
{
    m_texts.clear();
    m_slots.clear();
}

void CaseInsensitiveTextSet::Grow(std::size_t minimumSlots)
{
    std::size_t slotCount = kMinimumSlots;
    while (slotCount < minimumSlots)
        slotCount *= 2;
    std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        // The stored hash suffices to place a slot again; no text is read or compared, since all
        // are distinct.
        std::size_t index = static_cast<std::uint32_t>(slot >> 32) & mask;
        while (m_slots[index] != 0)
            index = (index + 1) & mask;
        m_slots[index] = slot;
    }
}

}  // namespace movrel::ui
