/*
 * Keeps a list of file paths in the settings: Add and Remove read it through Files, change the
 * copy and write all of it back with Store.
 */
#include "host/viewer/RecentSelections.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace movrel::viewer {
namespace {

const QString kKey = QStringLiteral("viewer/recentSelections");

QString Normal(const QString& file)
{
    // removeAll compares plain strings, so Add and Remove must bring a path to this same form.
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

}  // namespace

QStringList RecentSelections::Files() const
{
    QStringList files;
    for (const QString& file : settings_.value(kKey).toStringList()) {
        if (QDir::isAbsolutePath(file) && !files.contains(file) && files.size() < kMostFiles)
            files << file;
    }
    return files;
}

void RecentSelections::Add(const QString& file)
{
    const QString normal = Normal(file);
    QStringList files = Files();
    // Removed before it is prepended, so a path reopened moves up instead of standing twice.
    files.removeAll(normal);
    files.prepend(normal);
    Store(files.mid(0, kMostFiles));
}

void RecentSelections::Remove(const QString& file)
{
    QStringList files = Files();
    files.removeAll(Normal(file));
    Store(files);
}

void RecentSelections::Store(const QStringList& files)
{
    settings_.setValue(kKey, files);
    settings_.sync();
}

}  // namespace movrel::viewer
