// Pictures for the documentation: the Fields picker and Browse Data with the
// fields of examples/orders.json, in Fusion's light palette, a dark one and
// in German. Written where MOVREL_SCREENSHOT_DIR points, else into the
// test's working directory.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/ListDialogItem.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "dialogs/VCFieldListDialog.h"
#include "model/Calendar.h"
#include "platform/locale/UserLocale.h"
#include "testing/DesktopPalettes.h"

namespace movrel {
namespace {

QString ScreenshotPath(const char* name)
{
    // A variable that is set but empty counts like an unset one. The directory is not created
    // here: if it is missing, image.save() fails and Save returns false.
    const QString dir = qEnvironmentVariableIsEmpty("MOVREL_SCREENSHOT_DIR")
                            ? QDir::currentPath()
                            : qEnvironmentVariable("MOVREL_SCREENSHOT_DIR");
    return dir + QLatin1Char('/') + QLatin1String(name);
}

// The window as shown, in its palette; true when the file was written and
// the picture is not one flat colour.
bool Save(QWidget& window, const QPalette& palette, const char* name)
{
    // The window's palette passes down to its child widgets, so one open dialog can be taken in
    // several palettes without touching the application's.
    window.setPalette(palette);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // Made after the window is exposed, so the image has the size of the window as shown.
    QImage image(window.size(), QImage::Format_RGB32);
    window.render(&image);
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; ++y)
        for (int x = 0; x < image.width() && !varied; ++x)
            varied = image.pixel(x, y) != first;
    // The scan stops at the first pixel that differs from the corner one. If none does, && skips
    // the save, so a flat picture writes no file.
    return varied && image.save(ScreenshotPath(name));
}

class DialogScreenshot : public ::testing::Test {
protected:
    DialogScreenshot()
    {
        m_fields.push_back(testing::StringField(u"Country", {u"USA", u"CAN", u"MEX"}));
        // Replaces the size of 80 that StringField sets.
        m_fields.back()->SetSizeInBytes(20);
        m_fields.push_back(testing::MakeField(u"Quantity", typecode::kInt32s, 4));
        m_fields.push_back(testing::MakeField(u"Amount", typecode::kCurrency, 8));
        auto dates = testing::MakeField(u"OrderDate", typecode::kDate, 4);
        dates->AddBrowseValue(BrowseValueBlock::FromDayNumber(DayNumberFromDate(2004, 1, 31)));
        dates->AddBrowseValue(BrowseValueBlock::FromDayNumber(DayNumberFromDate(2004, 2, 29)));
        m_fields.push_back(std::move(dates));
        m_fields.push_back(testing::MakeField(u"Shipped", typecode::kDateTime, 8));
        m_fields.push_back(testing::MakeField(u"Paid", typecode::kBoolean, 1));
        for (const auto& field : m_fields)
            m_items.Add(new FieldListDialogItem(field.get()));
    }
    // The items were made from raw field pointers; they are deleted while m_fields still holds the
    // definitions, as members are destroyed after this body.
    ~DialogScreenshot() override { m_items.DeleteAll(); }

    // Set before the constructor body runs, so the pictures do not follow the locale of the
    // machine.
    platform::ScopedUserLocale m_locale{"en_US"};
    std::vector<std::unique_ptr<FieldDefinition>> m_fields;
    OrderedCltn m_items;
};

TEST_F(DialogScreenshot, FieldsPickerAndBrowseData)
{
    {
        VCFieldListDialog picker(m_items, nullptr);
        EXPECT_TRUE(Save(picker, testing::FusionLightPalette(), "fields-picker-light.png"));
        EXPECT_TRUE(Save(picker, testing::DarkPalette(), "fields-picker-dark.png"));
    }
    {
        VCBrowseDataDialog browse(m_fields[0].get(), nullptr);
        EXPECT_TRUE(Save(browse, testing::FusionLightPalette(), "browse-data-light.png"));
        EXPECT_TRUE(Save(browse, testing::DarkPalette(), "browse-data-dark.png"));
    }
    // Module and locale must be in place before the dialog is built, and being declared first they
    // outlast it. The field shown, m_fields[3], is OrderDate, the one with date values.
    resources::ScopedCurrentResources german(testing::LanguageModule("DEU"));
    platform::ScopedUserLocale germanLocale("de_DE");
    VCBrowseDataDialog browse(m_fields[3].get(), nullptr);
    EXPECT_TRUE(Save(browse, testing::FusionLightPalette(), "browse-data-de.png"));
}

}  // namespace
}  // namespace movrel
