#include "dialogs/BrowseListBoxData.h"

#include <QComboBox>
#include <QSet>

#include <memory>

#include "dialogs/ListDialogItem.h"
#include "model/DisplayText.h"
#include "model/FieldDefinition.h"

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
        m_items.Add(item.get());
        item.release();
    }
    m_dropDownTextsReady = false;
}

const QStringList& BrowseListBoxData::DropDownTexts()
{
    if (m_dropDownTextsReady)
        return m_dropDownTexts;
    m_dropDownTexts.clear();
    const int32_t count = m_items.GetSize();
    QSet<QString> seen;  // case-folded texts already in the list
    seen.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const auto* item = static_cast<const ListDialogItem*>(m_items.GetAt(i));
        if (item->m_strItemText.empty())
            continue;
        QString text = QString::fromStdU16String(item->m_strItemText);
        const qsizetype before = seen.size();
        seen.insert(text.toCaseFolded());
        if (seen.size() != before)
            m_dropDownTexts.append(std::move(text));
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
}

}  // namespace movrel
