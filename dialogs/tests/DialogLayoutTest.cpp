// The dialogs built from templates under the desktop styles a Linux user
// meets (Fusion, Adwaita light and dark, Qt's Windows style) and with the
// desktop font at its size and half as large again, checked by geometry: no
// two visible controls overlap, every control lies inside its dialog, every
// text fits inside what the style leaves of its control for it, and the
// selection dialog's page frame crosses no control (the wildcard hint in
// every language included). The same tests run again with QT_FONT_DPI=144.
#include "SelectionDialogTestSupport.h"

#include "dialogs/ListDialogItem.h"
#include "dialogs/PageFrame.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "dialogs/VCFieldListDialog.h"
#include "platform/ui/TemplateLayout.h"
#include "resources/ResourceAccess.h"
#include "tabstrip/CSTabCtrl.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <climits>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

namespace movrel::testing {
namespace {

struct LayoutCase {
    const char* style;
    double fontScale;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.style << " x" << c.fontScale;
}

// The application's style (with its own palette) and font for one test;
// the previous ones come back afterwards.
class DesktopLook {
public:
    DesktopLook(const LayoutCase& look)
        : m_style(QApplication::style()->name()), m_palette(QApplication::palette()), m_font(QApplication::font())
    {
        QStyle* style = QStyleFactory::create(QString::fromLatin1(look.style));
        if (style == nullptr)
            return;
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * look.fontScale);
        QApplication::setFont(font);
        m_installed = true;
    }
    ~DesktopLook()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

    bool Installed() const { return m_installed; }

private:
    QString m_style;
    QPalette m_palette;
    QFont m_font;
    bool m_installed = false;
};

resources::ResourceModulePtr LoadModule(const std::string& tag)
{
    if (tag == "ENU")
        return resources::BuiltinResources();
    std::ifstream file(std::string(MOVREL_TEST_MODULE_DIR) + "/Movrel_res_" + tag + ".ocx", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return resources::LoadResourceModule(bytes.data(), bytes.size()).module;
}

std::string NameOf(const QWidget& widget)
{
    return (widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName())
        .toStdString();
}

std::vector<QWidget*> VisibleControls(const QWidget& dialog)
{
    std::vector<QWidget*> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(&dialog))
            controls.push_back(child);
    }
    return controls;
}

// A group box frames the controls inside it: that is no overlap.
bool Frames(const QWidget& a, const QWidget& b)
{
    return qobject_cast<const QGroupBox*>(&a) != nullptr && a.geometry().contains(b.geometry());
}

// The width of the template rectangle of a combo box, in dialog units.
int TemplateWidthOf(int dialogId, const QWidget& box)
{
    const auto dialogTemplate = resources::LoadDialogTemplate(dialogId);
    for (const auto& control : dialogTemplate->controls) {
        if (ui::ControlObjectName(control.id) == box.objectName())
            return control.width;
    }
    return 0;
}

void ExpectTextFits(const QWidget& control, int dialogId, const std::string& where)
{
    const QFontMetrics metrics(control.font());
    const QRect room = ui::ControlTextRect(control);
    const std::string name = where + " " + NameOf(control);
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        EXPECT_LE(metrics.horizontalAdvance(ui::WithoutMnemonic(button->text())), room.width()) << name;
        EXPECT_LE(metrics.height(), room.height()) << name;
    } else if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const QRect text = metrics.boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, label->text());
        EXPECT_LE(text.width(), room.width()) << name;
        EXPECT_LE(text.height(), room.height()) << name;
    } else if (const auto* box = qobject_cast<const ui::ComboBox*>(&control)) {
        // The whole closed box, as high as the style draws it.
        EXPECT_GE(box->height(), box->sizeHint().height()) << name;
        EXPECT_LE(metrics.height(), room.height()) << name;
        if (box->isEditable())
            return;
        // A text that the template's own desktop showed in full is shown in
        // full; a longer one is cut, with the whole text as the tooltip.
        const int textWidth = metrics.horizontalAdvance(box->currentText());
        const int englishRoom = ui::TemplateComboBoxTextWidth(ui::TemplateUnitsOf(*control.parentWidget()),
                                                              TemplateWidthOf(dialogId, control));
        if (textWidth <= englishRoom) {
            EXPECT_LE(textWidth, room.width() - 2) << name << " " << box->currentText().toStdString();
            EXPECT_EQ(box->ShownText(), box->currentText()) << name;
        } else if (box->ShownText() != box->currentText()) {
            EXPECT_EQ(box->toolTip(), box->currentText()) << name;
        }
    } else if (const auto* strip = qobject_cast<const CSTabCtrl*>(&control)) {
        EXPECT_GE(strip->height(), metrics.height() + 10) << name;
    }
}

// The checks on every dialog: what is shown lies inside the dialog, apart
// from every other control, with its text inside it.
void ExpectLaidOut(const QWidget& dialog, int dialogId, const std::string& where)
{
    const std::vector<QWidget*> controls = VisibleControls(dialog);
    ASSERT_FALSE(controls.empty()) << where;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QWidget& a = *controls[i];
        EXPECT_TRUE(dialog.rect().contains(a.geometry())) << where << " " << NameOf(a) << " outside the dialog";
        ExpectTextFits(a, dialogId, where);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget& b = *controls[j];
            if (!Frames(a, b) && !Frames(b, a)) {
                EXPECT_FALSE(a.geometry().intersects(b.geometry()))
                    << where << " " << NameOf(a) << " overlaps " << NameOf(b);
            }
        }
    }
}

// The page frame's edges cross no control: neither the controls on the page
// nor the wildcard hint below it.
void ExpectFrameClear(const VSelectRangeDialog& dialog, const std::string& where)
{
    const PageEdges page = PageEdgesOf(Button(dialog, ids::kNewRange), Button(dialog, ids::kOk), &dialog.TabStrip());
    const QRect edges[] = {
        QRect(QPoint(page.left, page.top), QPoint(page.left, page.bottom + 1)),
        QRect(QPoint(page.right - 1, page.top), QPoint(page.right, page.bottom + 1)),
        QRect(QPoint(page.left - 1, page.bottom), QPoint(page.right, page.bottom + 1)),
    };
    for (const QWidget* control : VisibleControls(dialog)) {
        if (control == &dialog.TabStrip())
            continue;  // the strip stands on the page's top, which it draws itself
        for (const QRect& edge : edges)
            EXPECT_FALSE(control->geometry().intersects(edge)) << where << " frame crosses " << NameOf(*control);
    }
}

class DialogLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override
    {
        look.emplace(GetParam());
        // A style that is not installed fails the test: it is not skipped.
        ASSERT_TRUE(look->Installed()) << "style " << GetParam().style << " is not installed";
    }
    void TearDown() override { look.reset(); }

    std::optional<DesktopLook> look;
};

TEST_P(DialogLayoutTest, SelectionDialogInEveryOperationAndLanguage)
{
    for (const char* language : {"ENU", "DEU", "FRA"}) {
        const resources::ResourceModulePtr module = LoadModule(language);
        ASSERT_TRUE(module) << language;
        const resources::ScopedCurrentResources current(module);
        ControlFixture fixture;
        FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN"});
        FieldDefinition* amount = fixture.AddField(u"Amount", typecode::kNumber, 8);
        fixture.AddRange(country, opcode::kLike, {u"U*"});
        fixture.AddRange(amount, opcode::kInRange, {u"1", u"2"});
        fixture.AddRange(country, opcode::kOneOf, {u"CAN", u"USA"});
        fixture.AddRange(amount, opcode::kNotLessThan, {u"1000"});
        fixture.AddRange(country, opcode::kNotStartWith, {u"A"});
        fixture.AddRange(amount, opcode::kExpression, {u"{Amount} > 1"});
        auto dialog = OpenDialog(fixture.Control());
        for (int tab = 0; tab < fixture.Control().Ranges().GetSize(); ++tab) {
            ClickTab(*dialog, tab);
            const std::string where = std::string(language) + " tab " + std::to_string(tab);
            ExpectLaidOut(*dialog, resources::DialogId::kSelectRange, where);
            ExpectFrameClear(*dialog, where);
        }
        // The like page shows the hint, in full and clear of the frame.
        ClickTab(*dialog, 0);
        EXPECT_TRUE(ui::ControlById(*dialog, ids::kWildcardHint)->isVisible()) << language;
    }
}

TEST_P(DialogLayoutTest, EveryOperatorTextIsShownOrCutOnlyWhereTheTemplateCutsIt)
{
    ControlFixture fixture;
    fixture.AddRange(fixture.AddField(u"Country", typecode::kString, 20), opcode::kEqual, {u"USA"});
    auto dialog = OpenDialog(fixture.Control());
    ui::ComboBox& operators = OperatorList(*dialog);
    for (int i = 0; i < operators.count(); ++i) {
        operators.setCurrentIndex(i);
        ExpectTextFits(operators, resources::DialogId::kSelectRange, "operator " + std::to_string(i));
    }
    // The open list shows every entry in full.
    operators.showPopup();
    QAbstractItemView& list = *operators.view();
    EXPECT_GE(list.viewport()->width(), list.sizeHintForColumn(0));
    operators.hidePopup();
}

TEST_P(DialogLayoutTest, FieldsPickerAndBrowseData)
{
    ControlFixture fixture;
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN"});
    OrderedCltn items;
    items.Add(new ListDialogItem(u"Country"));
    {
        VCFieldListDialog picker(items, nullptr);
        picker.show();
        ExpectLaidOut(picker, resources::DialogId::kFieldList, "Fields");
    }
    {
        VCBrowseDataDialog browse(country, nullptr);
        browse.show();
        ExpectLaidOut(browse, resources::DialogId::kBrowseData, "Browse Data");
    }
    items.DeleteAll();
}

INSTANTIATE_TEST_SUITE_P(StylesAndFonts, DialogLayoutTest,
                         ::testing::Values(LayoutCase{"Fusion", 1.0}, LayoutCase{"Fusion", 1.5},
                                           LayoutCase{"Adwaita", 1.0}, LayoutCase{"Adwaita", 1.5},
                                           LayoutCase{"Adwaita-Dark", 1.0}, LayoutCase{"Adwaita-Dark", 1.5},
                                           LayoutCase{"Windows", 1.0}, LayoutCase{"Windows", 1.5}),
                         [](const auto& info) {
                             std::string name = info.param.style;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name + (info.param.fontScale > 1 ? "LargeFont" : "");
                         });

}  // namespace
}  // namespace movrel::testing
