/*
 * Finds the user's message language in the environment and installs the matching translator from
 * the program's resources, which InstallUserViewerTranslation holds in a static.
 */
#include "host/viewer/ViewerTranslation.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdlib>

namespace movrel::viewer {

QString MessagesLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset: with LC_ALL empty and LANG=de_DE.UTF-8 the result is
        // "de_DE.UTF-8", whose suffix InstallViewerTranslation cuts off.
        if (value && *value)
            return QString::fromLocal8Bit(value);
    }
    return QStringLiteral("C");
}

std::unique_ptr<QTranslator> InstallViewerTranslation(const QString& locale)
{
    // "de_DE.UTF-8@euro" names the language de_DE.
    const QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("viewer"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return nullptr;
    // Qt does not take ownership, so the caller must keep the returned pointer as long as the
    // texts are needed.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

void InstallUserViewerTranslation()
{
    // Kept for the whole program: the application removes it when it goes.
    static const std::unique_ptr<QTranslator> installed = InstallViewerTranslation(MessagesLocaleName());
}

}  // namespace movrel::viewer
