#pragma once
// What each selection operation asks of its values, in one table that the
// selection text, the dialog and the host library's SQL read alike.
#include "model/SelectionOperation.h"

#include <iterator>
#include <string_view>

namespace movrel {

// The values an operation compares with: none (any value), one, two (a
// range), a list, a period (by name, no values) or formula text.
enum class OperationGroup { None, SingleValue, TwoValues, ValueList, Period, Expression, Unknown };

// The list operations that match texts by pattern.
enum class OperationPattern { None, StartWith, Like };

struct OperationTraits {
    OperationGroup group;
    // The operation keeps the rows its positive twin leaves out.
    bool negated;
    OperationPattern pattern;
    // As the dialog's English operator list names it, for messages.
    std::string_view name;
};

namespace detail {
// Indexed by internal operation code 0..17.
inline constexpr OperationTraits kOperationTraits[] = {
    {OperationGroup::None, false, OperationPattern::None, "is any value"},
    {OperationGroup::SingleValue, false, OperationPattern::None, "is equal to"},
    {OperationGroup::SingleValue, false, OperationPattern::None, "is not equal to"},
    {OperationGroup::SingleValue, false, OperationPattern::None, "is less than"},
    {OperationGroup::SingleValue, false, OperationPattern::None, "is greater than or equal to"},
    {OperationGroup::SingleValue, false, OperationPattern::None, "is greater than"},
    {OperationGroup::SingleValue, false, OperationPattern::None, "is less than or equal to"},
    {OperationGroup::TwoValues, false, OperationPattern::None, "is between"},
    {OperationGroup::TwoValues, true, OperationPattern::None, "is not between"},
    {OperationGroup::ValueList, false, OperationPattern::None, "is one of"},
    {OperationGroup::ValueList, true, OperationPattern::None, "is not one of"},
    {OperationGroup::Period, false, OperationPattern::None, "is in the period"},
    {OperationGroup::Period, true, OperationPattern::None, "is not in the period"},
    {OperationGroup::ValueList, false, OperationPattern::StartWith, "starts with"},
    {OperationGroup::ValueList, true, OperationPattern::StartWith, "does not start with"},
    {OperationGroup::ValueList, false, OperationPattern::Like, "is like"},
    {OperationGroup::ValueList, true, OperationPattern::Like, "is not like"},
    {OperationGroup::Expression, false, OperationPattern::None, "is a formula expression"},
};
inline constexpr OperationTraits kUnknownOperation{OperationGroup::Unknown, false, OperationPattern::None, ""};
}  // namespace detail

// Any 32-bit code may be stored in a range; the codes past the table are
// of the Unknown group.
constexpr const OperationTraits& TraitsOf(OperationCode code)
{
    if (code < 0 || code >= static_cast<OperationCode>(std::size(detail::kOperationTraits)))
        return detail::kUnknownOperation;
    return detail::kOperationTraits[code];
}

}  // namespace movrel
