// Writes the selection dialog's pictures for the documentation, in the
// Fusion style with its own light palette, and a "like" condition under
// Adwaita, Adwaita-Dark and a font half as large again:
//   selection_dialog_screenshots DIRECTORY [MODULE_DIR]
// MODULE_DIR holds Movrel_res_DEU.ocx for the German picture.
#include "automation/CVQuarrinCtrl.h"
#include "dialogs/VSelectRangeDialog.h"
#include "model/BrowseValueBlock.h"
#include "model/FieldDefinition.h"
#include "model/FieldRange.h"
#include "resources/ResourceAccess.h"
#include "tabstrip/CSTabCtrl.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <functional>
#include <optional>

namespace movrel {
namespace {

FieldDefinition* AddField(CVQuarrinCtrl& control, const std::u16string& name, FieldTypeCode type, int size)
{
    control.AppendField();
    FieldDefinition* field = control.Fields().FieldAt(control.FieldCount() - 1);
    field->SetName(name);
    field->SetType(type);
    field->SetSizeInBytes(size);
    return field;
}

// Each call appends one condition, so the order of the calls sets the index that Shoot takes as
// current.
void AddRange(CVQuarrinCtrl& control, FieldDefinition* field, OperationCode operation,
              std::initializer_list<std::u16string> values)
{
    FieldRange* range = control.AppendNewRange();
    range->SetField(field);
    range->SetOperation(operation);
    for (const auto& value : values)
        range->AddValue(value);
}

// The orders example: Country (string), Order Date (date), Amount (number);
// current is the range whose tab is shown.
bool Shoot(const QString& file, int current, const std::function<void(CVQuarrinCtrl&)>& fill,
           resources::ResourceModulePtr module = nullptr)
{
    // Every picture gets a control of its own, so conditions do not pile up from one picture to
    // the next. It is released only after the inner block has destroyed the dialog that refers to
    // it.
    CVQuarrinCtrl* control = CVQuarrinCtrl::Create();
    fill(*control);
    bool written = false;
    {
        // After the control's construction, which installs its language's module.
        std::optional<resources::ScopedCurrentResources> language;
        // Without a module the control's own language stays in force. The guard is declared before
        // the dialog and so outlives it.
        if (module)
            language.emplace(module);
        VSelectRangeDialog dialog(*control);
        dialog.show();
        // Events are processed after showing and again after the tab change, so that layout and
        // page are up to date when the picture is grabbed.
        QApplication::processEvents();
        dialog.TabStrip().SetCurSel(current);
        QApplication::processEvents();
        // save takes the format from the file's suffix and returns false when it cannot write, for
        // example into a directory that does not exist.
        written = dialog.grab().save(file);
    }
    control->Release();
    std::printf("%s %s\n", written ? "wrote" : "could not write", qPrintable(file));
    return written;
}

void FillOrders(CVQuarrinCtrl& control)
{
    FieldDefinition* country = AddField(control, u"Country", typecode::kString, 20);
    for (const char16_t* value : {u"USA", u"CAN", u"MEX", u"FRA"})
        country->AddBrowseValue(BrowseValueBlock::FromText(value, 20));
    FieldDefinition* date = AddField(control, u"Order Date", typecode::kDate, 8);
    FieldDefinition* amount = AddField(control, u"Amount", typecode::kNumber, 8);
    // These three calls make range 0 for Country, 1 for Order Date and 2 for Amount, the numbers
    // main passes to Shoot.
    AddRange(control, country, opcode::kOneOf, {u"CAN", u"MEX", u"USA"});
    AddRange(control, date, opcode::kInRange, {u"1/1/2004", u"12/31/2004"});
    AddRange(control, amount, opcode::kExpression, {u"{Amount} * 1.2 > 1000"});
}

// The orders example with a fourth condition, Customer is like A* or B?rt*.
void FillOrdersWithLike(CVQuarrinCtrl& control)
{
    // The three orders conditions come first, so the one added below is range 3.
    FillOrders(control);
    FieldDefinition* customer = AddField(control, u"Customer", typecode::kString, 40);
    for (const char16_t* value : {u"Alfreds", u"Berglunds", u"Bertolt"})
        customer->AddBrowseValue(BrowseValueBlock::FromText(value, 40));
    AddRange(control, customer, opcode::kLike, {u"A*", u"B?rt*"});
}

// The application's style with its own palette, and its font scaled.
void UseLook(const QString& style, double fontScale, const QFont& font)
{
    // The style is set first because the palette on the next line is read from the style then in
    // force. QApplication takes ownership of the style object.
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Scaling starts from the font passed in, not from the current one, so the looks do not
    // multiply: from 10 points, a scale of 1.5 gives 15 and a following 1.0 gives 10 again.
    QFont scaled = font;
    scaled.setPointSizeF(font.pointSizeF() * fontScale);
    QApplication::setFont(scaled);
}

}  // namespace
}  // namespace movrel

int main(int argc, char** argv)
{
    // This must happen before QApplication is constructed, which is when the platform plugin is
    // chosen. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY [MODULE_DIR]\n", argv[0]);
        return 2;
    }
    // Taken before the first UseLook changes the application's font, as the base for every scale.
    const QFont desktopFont = QApplication::font();
    // Both styles are checked before any picture is written, so a missing one ends the run with 1
    // and leaves no partial set.
    for (const QString& style : {QStringLiteral("Adwaita"), QStringLiteral("Adwaita-Dark")}) {
        if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
            std::fprintf(stderr, "the style %s is not installed (Debian: adwaita-qt6)\n", qPrintable(style));
            return 1;
        }
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    using movrel::FillOrders;
    using movrel::FillOrdersWithLike;
    bool ok = true;
    const struct {
        const char* file;
        const char* style;
        double fontScale;
    } looks[] = {
        {"selection-dialog-like-adwaita.png", "Adwaita", 1.0},
        {"selection-dialog-like-adwaita-dark.png", "Adwaita-Dark", 1.0},
        {"selection-dialog-like-large-font.png", "Fusion", 1.5},
        {"selection-dialog-like.png", "Fusion", 1.0},
    };
    // The order of the looks counts: the last one, Fusion at scale 1.0, stays in force for the
    // pictures after the loop.
    for (const auto& look : looks) {
        movrel::UseLook(QString::fromLatin1(look.style), look.fontScale, desktopFont);
        // &= does not short-circuit, so the remaining pictures are still tried after one fails,
        // and the failure shows in the exit code.
        ok &= movrel::Shoot(directory + "/" + look.file, 3, FillOrdersWithLike);
    }
    ok &= movrel::Shoot(directory + "/selection-dialog-value-list.png", 0, FillOrders);
    ok &= movrel::Shoot(directory + "/selection-dialog-date-between.png", 1, FillOrders);
    ok &= movrel::Shoot(directory + "/selection-dialog-expression.png", 2, FillOrders);
    if (argc > 2) {
        QFile file(QString::fromLocal8Bit(argv[2]) + "/Movrel_res_DEU.ocx");
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        // The bytes stay alive in this block until the German picture has been taken.
        const QByteArray bytes = file.readAll();
        auto loaded = movrel::resources::LoadResourceModule(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                            static_cast<std::size_t>(bytes.size()));
        if (!loaded.module)
            return 1;
        ok &= movrel::Shoot(directory + "/selection-dialog-german.png", 0, FillOrders, loaded.module);
    }
    return ok ? 0 : 1;
}
