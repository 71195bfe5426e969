// The viewer's own texts in the user's language. The language is chosen
// from the environment as the component chooses its own (LC_ALL, then
// LC_MESSAGES, then LANG), so that the window and the dialog it runs speak
// the same language. The translations are built into the program.
#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace movrel::viewer {

// The locale name the viewer's texts follow ("de_DE"); "C" when none is set.
QString MessagesLocaleName();

// The viewer's translation for locale, installed until the object goes;
// null when the viewer has none for its language (English is built in).
std::unique_ptr<QTranslator> InstallViewerTranslation(const QString& locale);

// Installs the translation of the user's locale once per program.
void InstallUserViewerTranslation();

}  // namespace movrel::viewer
