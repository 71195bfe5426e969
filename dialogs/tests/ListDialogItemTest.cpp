/*
 * Checks that a list item takes its text when it is made and that a field item also keeps the
 * field pointer it was given, which may be null.
 */
#include "dialogs/ListDialogItem.h"

#include <gtest/gtest.h>

#include "DialogTestSupport.h"

namespace movrel {
namespace {

TEST(ListDialogItem, HoldsItsTextOrNone)
{
    EXPECT_EQ(ListDialogItem().m_strItemText, u"");
    EXPECT_EQ(ListDialogItem(u"USA").m_strItemText, u"USA");
}

TEST(FieldListDialogItem, ShowsTheFieldNameOrAGivenText)
{
    auto field = testing::MakeField(u"Country", typecode::kString, 20);
    const FieldListDialogItem named(field.get());
    EXPECT_EQ(named.m_strItemText, u"Country");
    EXPECT_EQ(named.m_pField, field.get());
    field->SetName(u"Land");  // a copy, taken when the item was made
    EXPECT_EQ(named.m_strItemText, u"Country");

    // With no field there is no name to copy, so the text is empty unless the caller gives one, as
    // below.
    const FieldListDialogItem missing(nullptr);
    EXPECT_EQ(missing.m_strItemText, u"");
    EXPECT_EQ(missing.m_pField, nullptr);

    const FieldListDialogItem placeholder(nullptr, u"(no field)");
    EXPECT_EQ(placeholder.m_strItemText, u"(no field)");
    EXPECT_EQ(placeholder.m_pField, nullptr);
}

}  // namespace
}  // namespace movrel
