/*
 * Turns a field's browse values into owned text items, and those into a cached drop-down list.
 * FillComboBox drives both steps, and each is skipped while its result is still there. Changing
 * the field drops both results, so the next fill starts from the new field.
 */
#include "dialogs/BrowseListBoxData.h"

#include <QComboBox>

#include <memory>

#include "dialogs/ListDialogItem.h"
#include "model/DisplayText.h"
#include "model/FieldDefinition.h"
#include "platform/ui/CaseInsensitiveTextSet.h"

namespace movrel {

BrowseListBoxData::~BrowseListBoxData()
{
    m_items.DeleteAll();
}

void BrowseListBoxData::SetField(const FieldDefinition* field)
{
    m_pField = field;
    DropItems();
}

void BrowseListBoxData::DropItems()
{
    m_items.DeleteAll();
    m_dropDownTexts.clear();
    m_dropDownTextsReady = false;
}

void BrowseListBoxData::LoadItems()
{
    if (m_items.GetSize() > 0 || m_pField == nullptr)
        return;
    const int32_t count = m_pField->BrowseValueCount();
    m_items.SetSize(0, count);
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<ListDialogItem>();
        FormatFieldValue(m_pField->Type(), m_pField->BrowseValueAt(i), item->m_strItemText);
        // The unique_ptr frees the item if formatting or Add throws; after Add the collection owns
        // it, and DeleteAll frees it.
        m_items.Add(item.get());
        item.release();
    }
    // A fill while the field had no values left an empty list marked ready; without this reset it
    // would hide the items just made.
    m_dropDownTextsReady = false;
}

const QStringList& BrowseListBoxData::DropDownTexts()
{
    if (m_dropDownTextsReady)
        return m_dropDownTexts;
    m_dropDownTexts.clear();
    const int32_t count = m_items.GetSize();
    m_dropDownTexts.reserve(count);
    ui::CaseInsensitiveTextSet seen;  // views of the items' texts, which outlive it
    seen.Reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Must stay a reference: the set keeps a view of this text, which a local copy would leave
        // dangling.
        const std::u16string& text = static_cast<const ListDialogItem*>(m_items.GetAt(i))->m_strItemText;
        if (!text.empty() && seen.Insert(QStringView(text.data(), static_cast<qsizetype>(text.size()))))
            m_dropDownTexts.append(QString::fromStdU16String(text));
    }
    m_dropDownTextsReady = true;
    return m_dropDownTexts;
}

void BrowseListBoxData::FillComboBox(QComboBox& box)
{
    LoadItems();
    box.clear();
    box.clearEditText();
    box.addItems(DropDownTexts());
    // Filling an empty box makes its first entry current; the box stays empty
    // until the user picks or types.
    box.setCurrentIndex(-1);
    box.clearEditText();
}

}  // namespace movrel
