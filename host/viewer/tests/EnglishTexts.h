// Pins the language of the viewer's texts and of the component's dialog to
// English while the object lives, whatever LC_ALL, LC_MESSAGES and LANG say,
// for tests that compare what the window says with English texts. Both read
// LC_ALL first; the number and date formats are pinned apart
// (platform::ScopedUserLocale).
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace movrel::viewer::testing {

class ScopedEnglishTexts {
public:
    ScopedEnglishTexts() : wasSet_(qEnvironmentVariableIsSet("LC_ALL")), previous_(qgetenv("LC_ALL"))
    {
        qputenv("LC_ALL", "en_US.UTF-8");
    }
    ~ScopedEnglishTexts()
    {
        if (wasSet_)
            qputenv("LC_ALL", previous_);
        else
            qunsetenv("LC_ALL");
    }
    ScopedEnglishTexts(const ScopedEnglishTexts&) = delete;
    ScopedEnglishTexts& operator=(const ScopedEnglishTexts&) = delete;

private:
    bool wasSet_;
    QByteArray previous_;
};

}  // namespace movrel::viewer::testing
