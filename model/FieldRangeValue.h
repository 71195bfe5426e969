#pragma once
// One value of a selection range: a text, whatever the field's type. The value
// owns its text and never changes after creation. Like every zero-terminated
// text of the system, it ends at its first zero unit.
#include <string>
#include <string_view>

#include "containers/ObjectRoot.h"

namespace movrel {

class FieldRangeValue : public CSObject {
public:
    explicit FieldRangeValue(std::u16string_view text) : m_strText(text.substr(0, text.find(u'\0'))) {}
    ~FieldRangeValue() override = default;

    const std::u16string& Text() const { return m_strText; }

private:
    const std::u16string m_strText;
};

}  // namespace movrel
