#include "dialogs/VCFieldListDialog.h"

#include <QFontMetrics>
#include <QPushButton>

#include <algorithm>

#include "dialogs/DialogResources.h"
#include "dialogs/ListDialogItem.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceIds.h"

namespace movrel {

namespace Id = resources::ControlId;

namespace {

ListDialogItem* ItemAt(const OrderedCltn& items, int index)
{
    return items.HasIndex(index) ? dynamic_cast<ListDialogItem*>(items.GetAt(index)) : nullptr;
}

}  // namespace

VCFieldListDialog::VCFieldListDialog(const OrderedCltn& items, QWidget* parent) : QDialog(parent), m_pItems(&items)
{
    ui::BuildFromTemplate(*this, DialogTemplateFor(resources::DialogId::kFieldList));
    m_fieldList = ui::ControlAs<ui::ListBox>(*this, Id::kFieldListBox);
    if (auto* help = ui::ControlAs<QPushButton>(*this, Id::kHelpButton))
        help->setEnabled(false);
    if (auto* ok = ui::ControlAs<QPushButton>(*this, Id::kOk))
        connect(ok, &QPushButton::clicked, this, &VCFieldListDialog::accept);
    if (auto* cancel = ui::ControlAs<QPushButton>(*this, Id::kCancel))
        connect(cancel, &QPushButton::clicked, this, &VCFieldListDialog::reject);
    if (auto* browse = ui::ControlAs<QPushButton>(*this, Id::kBrowseButton))
        connect(browse, &QPushButton::clicked, this, &VCFieldListDialog::OnBrowse);
    connect(m_fieldList, &ui::ListBox::doubleClicked, this, &VCFieldListDialog::accept);
    FillFieldList();
    // The list is what the picker is about: it has the focus when the
    // picker opens, so that the arrow keys move through the fields.
    m_fieldList->setFocus(Qt::OtherFocusReason);
}

void VCFieldListDialog::FillFieldList()
{
    // List position i is collection index i: no sorting, no duplicate check.
    QStringList names;
    names.reserve(m_pItems->GetSize());
    const QFontMetrics metrics(m_fieldList->font());
    int widest = 0;
    for (int32_t i = 0; i < m_pItems->GetSize(); ++i) {
        const ListDialogItem* item = ItemAt(*m_pItems, i);
        names.append(item != nullptr ? QString::fromStdU16String(item->m_strItemText) : QString());
        widest = std::max(widest, metrics.horizontalAdvance(names.back()));
    }
    m_fieldList->AddStrings(names);
    m_fieldList->SetHorizontalExtent(widest + 1);
    m_fieldList->SetCurSel(names.isEmpty() ? -1 : 0);
}

void VCFieldListDialog::accept()
{
    ListDialogItem* chosen = ItemAt(*m_pItems, m_fieldList->CurSel());
    if (chosen == nullptr)
        return;
    m_pSelected = chosen;
    QDialog::accept();
}

void VCFieldListDialog::OnBrowse()
{
    const auto* item = dynamic_cast<const FieldListDialogItem*>(ItemAt(*m_pItems, m_fieldList->CurSel()));
    if (item == nullptr || item->m_pField == nullptr)
        return;
    VCBrowseDataDialog browse(item->m_pField, this);
    browse.exec();
    // The picker is the active window again (a bare X server would leave
    // the keyboard to the root window), with the focus where it was.
    activateWindow();
}

}  // namespace movrel
