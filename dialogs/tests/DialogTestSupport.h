// Fields with browse values, the language modules of the build, and a way
// to answer a modal dialog from inside its exec().
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/FieldDefinition.h"
#include "resources/ResourceAccess.h"

namespace movrel::testing {

std::unique_ptr<FieldDefinition> MakeField(const std::u16string& name, FieldTypeCode type, int32_t size = 0);
// A string field of size 80 with these browse values.
std::unique_ptr<FieldDefinition> StringField(const std::u16string& name, const std::vector<std::u16string>& values);

// The resource module the build made for tag ("DEU", "FRA"), or the
// built-in resources for "ENU".
resources::ResourceModulePtr LanguageModule(const std::string& tag);

// Runs answer on the next modal dialog of class className (a name as
// QObject::inherits takes it) once its event loop runs; answer closes it.
void AnswerNextModal(const char* className, std::function<void(QWidget& modal)> answer);

// A double-click as a mouse gives it: press, release, double-click, release.
void DoubleClick(QWidget* widget, QPoint position);

// Shows window and makes it the active one, so that keys and focus work.
bool ShowActive(QWidget& window);

// The direct child of window that holds the focus (a combo box for its edit).
QWidget* FocusedControl(const QWidget& window);

}  // namespace movrel::testing
