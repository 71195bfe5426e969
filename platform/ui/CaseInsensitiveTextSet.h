// A set of texts compared ignoring case (Unicode simple case folding, as
// QString::compare with Qt::CaseInsensitive compares), for "add unless an
// equal text is there" over lists of many thousands: a hash of the folded
// text finds the candidates, so no list is scanned and no folded copy made.
// The set holds views: each text must outlive its place in the set.
#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movrel::ui {

class CaseInsensitiveTextSet {
public:
    void Reserve(std::size_t count);
    // Adds text unless an equal one is there; true when it was added.
    bool Insert(QStringView text);
    bool Contains(QStringView text) const;
    void Clear();

    static std::size_t FoldedHash(QStringView text);

    std::size_t Size() const { return m_texts.size(); }

private:
    std::size_t SlotOf(QStringView text, std::uint32_t hash) const;
    void Grow(std::size_t minimumSlots);

    std::vector<QStringView> m_texts;  // in the order added
    // A power of two in size, at most half used. A used slot holds the high
    // half of the text's hash and its index in m_texts + 1; small slots keep
    // the table in the cache.
    std::vector<std::uint64_t> m_slots;
};

}  // namespace movrel::ui
