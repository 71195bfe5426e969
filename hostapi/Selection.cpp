/*
 * Drives the selection control over COM for Qt callers, turning fields and conditions into calls
 * on its records and reading the conditions back. The conditions live in the control alone; the
 * fields are also kept in m_fields, which answers fields() and against which new conditions are
 * checked. Replacing either list converts values and checks names first, and only then clears and
 * refills the control. Fields have to be set before the conditions that name them.
 */
#include "hostapi/Selection.h"

#include "hostapi/BrowseValues.h"
#include "hostapi/ComponentCalls.h"
#include "hostapi/ControlActivation.h"
#include "hostapi/HostWindowSite.h"

#include <QSet>
#include <QWidget>

#include <utility>
#include <vector>

namespace movrel {

using hostapi::Check;
using hostapi::FromBstr;
using hostapi::ToBstr;

// Keeps the COM pointer and the calls on it out of the header, which only declares this type.
struct Selection::Control {
    com::ComPtr<IDualVQuarrin> control;

    // Interface and iid must name the same interface: the caller pairs them, and name serves only
    // for the error.
    template <class Interface>
    com::ComPtr<Interface> As(REFIID iid, const char* name) const
    {
        com::ComPtr<Interface> other;
        Check(control.QueryInto(iid, other), name);
        return other;
    }

    com::ComPtr<IDualIDBFieldRange> Range(LONG index) const
    {
        com::ComPtr<IDualIDBFieldRange> range;
        Check(control->GetRange(index, range.Put()), "IDualVQuarrin::GetRange");
        return range;
    }

    void AddField(const Field& field, std::vector<com::OwnedVariant>& values) const
    {
        Check(control->AddField(), "IDualVQuarrin::AddField");
        // AddField returns no index, so the new record is taken to be the last: with two fields
        // already there the count becomes 3 and the record is number 2.
        LONG count = 0;
        Check(control->GetFieldCount(&count), "IDualVQuarrin::GetFieldCount");
        com::ComPtr<IDualIDBFieldDef> record;
        Check(control->GetField(count - 1, record.Put()), "IDualVQuarrin::GetField");
        // The type and the size before the values: each value is stored for them.
        Check(record->put_fieldName(ToBstr(field.name).Get()), "IDualIDBFieldDef::fieldName");
        // The cast carries the number over unchanged, so the field types must keep the same values
        // as VQFieldValueType.
        Check(record->put_fieldType(static_cast<VQFieldValueType>(field.type)), "IDualIDBFieldDef::fieldType");
        Check(record->put_nBytesInField(field.size), "IDualIDBFieldDef::nBytesInField");
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A successful call is not enough: the index must also come back non-negative.
            // Starting at -1 makes an index that was never set count as a refusal.
            LONG index = -1;
            Check(record->AddValue(values[i].Get(), &index), "IDualIDBFieldDef::AddValue");
            if (index < 0)
                hostapi::RefuseArgument(
                    QStringLiteral("The field \"%1\" refused its browse value %2.").arg(field.name).arg(i));
        }
    }

    // Adds the condition at the end, so calling this in list order keeps the order. The texts must
    // come from CheckedTexts for this same condition; condition.values is not looked at here.
    void AddCondition(const Condition& condition, const QStringList& texts) const
    {
        Check(control->AddRange(), "IDualVQuarrin::AddRange");
        LONG count = 0;
        Check(control->GetRangeCount(&count), "IDualVQuarrin::GetRangeCount");
        const com::ComPtr<IDualIDBFieldRange> range = Range(count - 1);
        com::ComPtr<IDualIDBFieldDef> field;
        // The field is found by name among those the control already holds, which is why fields
        // are added before conditions.
        Check(range->SetRangeFieldByName(ToBstr(condition.field).Get(), field.Put()),
              "IDualIDBFieldRange::SetRangeFieldByName");
        Check(range->put_Operation(static_cast<VQSelectionOperation>(condition.operation)),
              "IDualIDBFieldRange::Operation");
        for (const QString& text : texts) {
            // Detach gives up the string and AdoptBstr takes it over, so it has one owner and is
            // freed once, with the variant.
            com::OwnedVariant value = com::OwnedVariant::AdoptBstr(ToBstr(text).Detach());
            LONG index = -1;
            Check(range->AddValue(value.Get(), &index), "IDualIDBFieldRange::AddValue");
        }
    }

    Condition ReadCondition(LONG index) const
    {
        const com::ComPtr<IDualIDBFieldRange> range = Range(index);
        com::OwnedBstr name;
        Check(range->GetRangeFieldName(name.Put()), "IDualIDBFieldRange::GetRangeFieldName");
        VQSelectionOperation operation = vqSelectAnyChange;
        Check(range->get_Operation(&operation), "IDualIDBFieldRange::Operation");
        LONG count = 0;
        Check(range->GetValueCount(&count), "IDualIDBFieldRange::GetValueCount");
        QList<QVariant> values;
        values.reserve(count);
        for (LONG i = 0; i < count; ++i) {
            com::OwnedVariant value;
            Check(range->GetValue(i, value.Put()), "IDualIDBFieldRange::GetValue");
            // The string moves from the variant to the OwnedBstr without a copy. A value of
            // another type becomes a null QString, so that the positions of the values after it
            // stay the same.
            values.append(value.Type() == VT_BSTR ? FromBstr(com::OwnedBstr::Adopt(value.Detach().bstrVal))
                                                  : QString());
        }
        return Condition(FromBstr(name), static_cast<Operation>(operation), std::move(values));
    }

    QString Text(LONG useSqlFormat) const
    {
        com::OwnedBstr text;
        Check(control->GetSelectionString(useSqlFormat, text.Put()), "IDualVQuarrin::GetSelectionString");
        return FromBstr(text);
    }
};

namespace {

// A set, so that checking many conditions does not search the field list for each one. Names match
// exactly, including case.
QSet<QString> NamesOf(const QList<Field>& fields)
{
    QSet<QString> names;
    for (const Field& field : fields)
        names.insert(field.name);
    return names;
}

// The value texts of every condition, or Error naming the first that has
// no field of that name or a value without a text.
std::vector<QStringList> CheckedTexts(const QList<Condition>& conditions, const QSet<QString>& names)
{
    std::vector<QStringList> texts;
    texts.reserve(static_cast<std::size_t>(conditions.size()));
    // Both indexes in the messages count from 0: the second value of the first condition is
    // reported as value 1 of condition 0.
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        const Condition& condition = conditions[i];
        if (!names.contains(condition.field))
            hostapi::RefuseArgument(
                QStringLiteral("Condition %1 names the field \"%2\", which is not among the fields.")
                    .arg(i)
                    .arg(condition.field));
        QStringList conditionTexts;
        for (qsizetype v = 0; v < condition.values.size(); ++v) {
            const std::optional<QString> text = valueText(condition.values[v]);
            if (!text)
                hostapi::RefuseArgument(QStringLiteral("Value %1 of condition %2 cannot be a condition's value: %3.")
                                            .arg(v)
                                            .arg(i)
                                            .arg(hostapi::DescribeValue(condition.values[v])));
            // Reading *text relies on RefuseArgument not returning when there is no text.
            conditionTexts.append(*text);
        }
        // One entry per condition, even one without values, so that texts[i] belongs to
        // conditions[i].
        texts.push_back(std::move(conditionTexts));
    }
    return texts;
}

}  // namespace

// The control is activated before the object exists, so a failed activation throws and leaves no
// half-made Selection.
Selection::Selection() : m_control(std::make_unique<Control>(Control{hostapi::ActivateControl()})) {}

// Defined here because unique_ptr needs the complete Control to delete it. A moved-from Selection
// has no control and may only be destroyed or assigned to.
Selection::~Selection() = default;
Selection::Selection(Selection&&) noexcept = default;
Selection& Selection::operator=(Selection&&) noexcept = default;

void Selection::setFields(const QList<Field>& fields)
{
    // All browse values are converted before the control is touched, so a value refused here
    // leaves the old fields and conditions in place.
    std::vector<std::vector<com::OwnedVariant>> values;
    values.reserve(static_cast<std::size_t>(fields.size()));
    for (const Field& field : fields)
        values.push_back(hostapi::BrowseVariants(field));
    // Read out now because ClearRanges below discards them; they are put back once the new fields
    // exist.
    const QList<Condition> kept = conditions();
    const std::vector<QStringList> texts = CheckedTexts(kept, NamesOf(fields));

    Check(m_control->control->ClearRanges(), "IDualVQuarrin::ClearRanges");
    Check(m_control->control->ClearFields(), "IDualVQuarrin::ClearFields");
    m_fields.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        m_control->AddField(fields[i], values[static_cast<std::size_t>(i)]);
        // Appended only after the control has taken the field, so m_fields never lists one that
        // AddField threw on.
        m_fields.append(fields[i]);
    }
    for (qsizetype i = 0; i < kept.size(); ++i)
        m_control->AddCondition(kept[i], texts[static_cast<std::size_t>(i)]);
}

QList<Field> Selection::fields() const
{
    return m_fields;
}

void Selection::setConditions(const QList<Condition>& conditions)
{
    // Checked in full before ClearRanges, so a bad condition at the end of the list does not cost
    // the old ones.
    const std::vector<QStringList> texts = CheckedTexts(conditions, NamesOf(m_fields));
    Check(m_control->control->ClearRanges(), "IDualVQuarrin::ClearRanges");
    for (qsizetype i = 0; i < conditions.size(); ++i)
        m_control->AddCondition(conditions[i], texts[static_cast<std::size_t>(i)]);
}

QList<Condition> Selection::conditions() const
{
    // Asked from the control on each call, since the user may have edited the conditions in the
    // dialog.
    LONG count = 0;
    Check(m_control->control->GetRangeCount(&count), "IDualVQuarrin::GetRangeCount");
    QList<Condition> conditions;
    conditions.reserve(count);
    for (LONG i = 0; i < count; ++i)
        conditions.append(m_control->ReadCondition(i));
    return conditions;
}

bool Selection::exec(QWidget* parent)
{
    const auto embedding = m_control->As<IQuarrinEmbedding>(IID_IQuarrinEmbedding, "QueryInterface(IQuarrinEmbedding)");
    // The site names the parent's window only while the dialog runs, so that
    // no window id outlives the widget that had it.
    const ULONGLONG window = parent != nullptr ? static_cast<ULONGLONG>(parent->window()->winId()) : 0;
    Check(embedding->SetClientSite(window != 0 ? hostapi::HostWindowSite::Create(window).Get() : nullptr),
          "IQuarrinEmbedding::SetClientSite");
    LONG accepted = 0;
    // The result is held back until the site has been removed; checking it at once would throw
    // past that step when the dialog cannot open.
    const HRESULT shown = m_control->control->Show(&accepted);
    embedding->SetClientSite(nullptr);
    Check(shown, "IDualVQuarrin::Show");
    return accepted != 0;
}

QString Selection::formula() const
{
    // 0 asks for field names in braces, 1 for bare names.
    return m_control->Text(0);
}

QString Selection::formulaWithoutBraces() const
{
    return m_control->Text(1);
}

Language Selection::language() const
{
    const auto language = m_control->As<IQuarrinLanguage>(IID_IQuarrinLanguage, "QueryInterface(IQuarrinLanguage)");
    Language result;
    ULONG localeId = 0;
    Check(language->GetLocaleId(&localeId), "IQuarrinLanguage::GetLocaleId");
    result.localeId = localeId;
    // The calls fill COM integer types, so the results go through locals before they are stored in
    // the plain types of Language.
    LONG resourceLanguage = 0;
    com::OwnedBstr file;
    com::OwnedBstr refusal;
    Check(language->GetResourceModule(&resourceLanguage, file.Put(), refusal.Put()),
          "IQuarrinLanguage::GetResourceModule");
    result.resourceLanguage = resourceLanguage;
    result.resourceModule = FromBstr(file);
    return result;
}

}  // namespace movrel
