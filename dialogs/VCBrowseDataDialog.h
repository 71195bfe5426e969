// The Browse Data window: a field's type, its length for strings, and its
// browse values as display texts, sorted and each text once ignoring case.
// It only shows; "Done" closes it.
#pragma once

#include <QDialog>
#include <QString>

namespace movrel {

class FieldDefinition;

class VCBrowseDataDialog : public QDialog {
    Q_OBJECT

public:
    // field may be null (nothing to show); it is not owned.
    VCBrowseDataDialog(const FieldDefinition* field, QWidget* parent);

    const QString& TypeText() const { return m_strType; }
    const QString& LengthText() const { return m_strLength; }

private:
    void ShowTypeAndLength();
    void FillValueList();
    void NameAfterField();

    const FieldDefinition* m_pField;
    QString m_strType;
    QString m_strLength;
};

// The name of a field type as the Browse Data window shows it (string id),
// or 0 for types it names not.
int TypeNameStringId(int32_t typeCode);

}  // namespace movrel
