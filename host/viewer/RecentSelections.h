// The selection files opened or saved last, most recent first, for the
// "Recent Selections" menu. Only the files' absolute paths are kept, in the
// settings given (the user's QSettings in the window, a file of its own in
// tests), at most kMostFiles of them.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace movrel::viewer {

class RecentSelections {
public:
    static constexpr int kMostFiles = 6;

    explicit RecentSelections(QSettings& settings) : settings_(settings) {}

    // The paths, most recent first; what the settings hold that is no
    // absolute path (edited by hand) is left out.
    QStringList Files() const;
    // file goes to the front (once), the oldest beyond kMostFiles go.
    void Add(const QString& file);
    // For a file that could not be opened any more.
    void Remove(const QString& file);

private:
    void Store(const QStringList& files);

    QSettings& settings_;
};

}  // namespace movrel::viewer
