/*
 * Checks that a property page window is created without child widgets, with a translated caption
 * and with its size taken from dialog units.
 */
#include "dialogs/PropertyPageWindow.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "DialogTestSupport.h"
#include "platform/ui/DialogUnits.h"
#include "testing/QtPrinters.h"

namespace movrel {
namespace {

TEST(PropertyPageWindow, IsTheEmptyPageTemplateUnderThePageCaption)
{
    struct Case {
        const char* tag;
        const char* caption;
    };
    for (const Case c : {Case{"ENU", "General"}, Case{"DEU", "Allgemein"}}) {
        resources::ScopedCurrentResources module(testing::LanguageModule(c.tag));
        std::unique_ptr<QWidget> page(CreatePropertyPageWindow());
        EXPECT_EQ(page->windowTitle(), QString::fromUtf8(c.caption)) << c.tag;
        // 250 by 62 are dialog units, so the expected pixels depend on the page's own font.
        EXPECT_EQ(page->size(), ui::ToPixels(ui::DialogUnitsOf(page->font()), 250, 62)) << c.tag;
        EXPECT_TRUE(page->findChildren<QWidget*>().isEmpty()) << c.tag;
    }
}

}  // namespace
}  // namespace movrel
