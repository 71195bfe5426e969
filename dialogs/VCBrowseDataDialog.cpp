/*
 * Fills a modal window built from a dialog template with what one field definition holds. The
 * constructor does all the work in one pass: it builds the controls, then looks each up by id to
 * write the type and length, load the value list and set the titles. The field is only read, and a
 * null field leaves the texts and the list empty. Values pass through the display formatter, a
 * filter for repeated texts and a width measurement before they reach the list box in one batch.
 */
#include "dialogs/VCBrowseDataDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "dialogs/DialogResources.h"
#include "dialogs/EntrySortValue.h"
#include "model/DisplayText.h"
#include "model/FieldDefinition.h"
#include "platform/ui/CaseInsensitiveTextSet.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceIds.h"

namespace movrel {

namespace Id = resources::ControlId;

int TypeNameStringId(int32_t typeCode)
{
    using namespace resources::StringId;
    // A range test, so it relies on the numeric order of the type codes: a code between the two
    // bounds is named a number and never reaches the switch.
    if (typeCode >= typecode::kInt8s && typeCode <= typecode::kNumber)
        return kTypeNumber;
    switch (typeCode) {
    case typecode::kCurrency:
        return kTypeCurrency;
    case typecode::kDate:
    case typecode::kDateTime:
        return kTypeDate;
    case typecode::kString:
        return kTypeString;
    default:
        return 0;
    }
}

VCBrowseDataDialog::VCBrowseDataDialog(const FieldDefinition* field, QWidget* parent) : QDialog(parent), m_pField(field)
{
    // Must come first, since the lookups by id below find only controls that the template has
    // created.
    ui::BuildFromTemplate(*this, DialogTemplateFor(resources::DialogId::kBrowseData));
    if (auto* done = ui::ControlAs<QPushButton>(*this, Id::kOk))
        connect(done, &QPushButton::clicked, this, &VCBrowseDataDialog::accept);
    ShowTypeAndLength();
    FillValueList();
    if (QWidget* paste = ui::ControlById(*this, Id::kPasteButton))
        paste->hide();
    NameAfterField();
    // The list is what the window is about: it has the focus when it opens,
    // so that the arrow keys move through the values.
    if (QWidget* list = ui::ControlById(*this, Id::kBrowseValueList))
        list->setFocus(Qt::OtherFocusReason);
}

// The title and the list say whose values they show, for the eye and for a
// screen reader (which would otherwise call the list "Browse Data").
void VCBrowseDataDialog::NameAfterField()
{
    if (m_pField == nullptr)
        return;
    const QString field = QString::fromStdU16String(m_pField->Name());
    const QString title = ResourceText(resources::StringId::kBrowseDataTitle);
    // Both arguments go into one arg call, which replaces the markers in a single pass, so a field
    // name that itself contains "%1" is shown as it is.
    if (!title.isEmpty())
        setWindowTitle(title.arg(windowTitle(), field));
    const QString listName = ResourceText(resources::StringId::kBrowseValueListName);
    QWidget* list = ui::ControlById(*this, Id::kBrowseValueList);
    if (list != nullptr && !listName.isEmpty())
        list->setAccessibleName(listName.arg(field));
}

void VCBrowseDataDialog::ShowTypeAndLength()
{
    const bool isString = m_pField != nullptr && m_pField->Type() == typecode::kString;
    if (m_pField != nullptr) {
        // A type without a name yields 0, which leaves the type text empty.
        if (const int id = TypeNameStringId(m_pField->Type()))
            m_strType = ResourceText(id);
        m_strLength = QString::number(m_pField->SizeInBytes());
    }
    if (auto* type = ui::ControlAs<QLabel>(*this, Id::kValueTypeText))
        type->setText(m_strType);
    if (auto* length = ui::ControlAs<QLabel>(*this, Id::kLengthText)) {
        // The text is set for non-string fields too; only its visibility depends on the type.
        length->setText(m_strLength);
        length->setVisible(isString);
    }
    if (QWidget* label = ui::ControlById(*this, Id::kLengthLabel))
        label->setVisible(isString);
}

void VCBrowseDataDialog::FillValueList()
{
    auto* list = ui::ControlAs<ui::ListBox>(*this, Id::kBrowseValueList);
    list->ResetContent();
    QStringList texts;
    int widest = 0;
    if (m_pField != nullptr) {
        // Set before the strings are added, so that the list can order them by the field's type
        // rather than as plain text.
        list->SetSortValue(EntrySortValue(m_pField->Type()));
        const int32_t count = m_pField->BrowseValueCount();
        texts.reserve(count);
        // Views of the texts listed so far; moving a QString into the list
        // keeps its characters where they are.
        ui::CaseInsensitiveTextSet seen;
        seen.Reserve(static_cast<std::size_t>(count));
        const QFontMetrics metrics(list->font());
        std::u16string display;
        for (int32_t i = 0; i < count; ++i) {
            display.clear();
            FormatFieldValue(m_pField->Type(), m_pField->BrowseValueAt(i), display);
            QString text = QString::fromStdU16String(display);
            // The first spelling wins: after "Paris", a later "PARIS" is skipped and does not
            // count towards the width.
            if (!seen.Insert(text))
                continue;
            widest = std::max(widest, metrics.horizontalAdvance(text));
            texts.append(std::move(text));
        }
    }
    list->AddStrings(texts);
    list->SetHorizontalExtent(widest + 1);
    // Without entries the selection is -1, meaning none.
    list->SetCurSel(list->Count() > 0 ? 0 : -1);
}

}  // namespace movrel
