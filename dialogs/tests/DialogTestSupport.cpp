/*
 * Builds the fields and resource modules and simulates the user input that dialog tests need.
 * StringField adds its values to a field from MakeField. The input helpers work on real windows
 * through Qt's event loop: AnswerNextModal has to be called before the exec() it answers, as
 * exec() blocks its caller until the dialog closes.
 */
#include "DialogTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace movrel::testing {

std::unique_ptr<FieldDefinition> MakeField(const std::u16string& name, FieldTypeCode type, int32_t size)
{
    auto field = std::make_unique<FieldDefinition>();
    field->SetName(name);
    field->SetType(type);
    field->SetSizeInBytes(size);
    return field;
}

std::unique_ptr<FieldDefinition> StringField(const std::u16string& name, const std::vector<std::u16string>& values)
{
    auto field = MakeField(name, typecode::kString, 80);
    for (const std::u16string& value : values)
        field->AddBrowseValue(BrowseValueBlock::FromText(value, 80));
    return field;
}

resources::ResourceModulePtr LanguageModule(const std::string& tag)
{
    if (tag == "ENU")
        return resources::BuiltinResources();
    const std::string path = std::string(MOVREL_TEST_MODULE_DIR) + "/Movrel_res_" + tag + ".ocx";
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    resources::ModuleLoadResult loaded = resources::LoadResourceModule(bytes.data(), bytes.size());
    if (!loaded.module)
        throw std::runtime_error(path + ": " + loaded.error);
    return loaded.module;
}

void AnswerNextModal(const char* className, std::function<void(QWidget& modal)> answer)
{
    // Polls from the event loop of exec(): the dialog is modal once it runs.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, className, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || !modal->inherits(className))
            return;
        // Stopped before answer runs: an event loop started inside answer could otherwise fire the
        // timer again for the same dialog. deleteLater is used because this lambda belongs to the
        // timer now emitting.
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> guard(modal);
        answer(*modal);
        // The guard is null if answer deleted the dialog. One still open is closed, or exec()
        // would not return and the test would hang.
        if (guard != nullptr && guard->isVisible()) {
            ADD_FAILURE() << className << " left open";
            guard->close();
        }
    });
    // Interval 0 fires on each pass of the event loop, until a matching modal is visible.
    timer->start(0);
}

void DoubleClick(QWidget* widget, QPoint position)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

bool ShowActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

QWidget* FocusedControl(const QWidget& window)
{
    QWidget* focus = QApplication::focusWidget();
    // Climbs from the inner widget to the child right under window; focus elsewhere runs out of
    // parents and gives null.
    while (focus != nullptr && focus->parentWidget() != &window)
        focus = focus->parentWidget();
    return focus;
}

}  // namespace movrel::testing
