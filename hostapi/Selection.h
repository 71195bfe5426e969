// The selection dialog for Qt hosts: fields and conditions in, the dialog,
// the conditions and the selection text out, without COM in sight.
#pragma once

#include "hostapi/Condition.h"
#include "hostapi/Error.h"
#include "hostapi/Export.h"
#include "hostapi/Field.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

namespace movrel {

// Which language the control chose and where its texts come from.
struct MOVREL_HOSTAPI_API Language {
    std::uint32_t localeId = 0;  // the control's locale identifier (0x0409 English (United States))
    int resourceLanguage = 0;    // the language of the texts in use
    QString resourceModule;      // the resource module file; empty for the built-in English
};

// One control of the component, made through activation by its ProgID
// (VelquinReports12.Quarrin.1). When the component is not registered yet,
// the libmovrel installed beside this library is registered first, the way
// a registration tool does it. Every failure throws Error.
//
// Use it on the thread of the host's user interface (the control is an
// apartment-threaded component).
class MOVREL_HOSTAPI_API Selection {
public:
    Selection();
    ~Selection();
    Selection(Selection&&) noexcept;
    Selection& operator=(Selection&&) noexcept;
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // Replaces the fields. The conditions stay: each must name one of the new
    // fields, or nothing changes and Error says which does not. A browse
    // value that the field's type does not take throws Error, and nothing
    // changes either.
    void setFields(const QList<Field>& fields);
    QList<Field> fields() const;

    // Replaces the conditions. Each must name one of the fields, and each
    // value must have a text (valueText); else Error, and nothing changes.
    void setConditions(const QList<Condition>& conditions);
    // The conditions as the control holds them (after exec, as the user left
    // them), values as texts.
    QList<Condition> conditions() const;

    // Runs the selection dialog modally, transient for parent's window when
    // one is given. True when the user closed it with OK; the conditions are
    // then the edited ones. False for Cancel (the edits of the tab in front
    // are dropped, as the dialog does). Error when it cannot open (no
    // display, no QApplication with widgets).
    bool exec(QWidget* parent = nullptr);

    // The selection text: field names in braces, or bare. The form without
    // braces is no SQL: it is the same formula syntax (double-quoted strings,
    // DATE (...), IN [ ... ]).
    QString formula() const;
    QString formulaWithoutBraces() const;

    Language language() const;

private:
    struct Control;
    std::unique_ptr<Control> m_control;
    QList<Field> m_fields;
};

}  // namespace movrel
