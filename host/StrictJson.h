// What QJsonDocument accepts but changes without a word: a key given twice
// in one object (the last wins), a NUL character in a text (a name is cut
// at it later) and a lone surrogate (it becomes a replacement character).
// The host refuses each, naming the place, before it reads the document.
#pragma once

#include <QByteArray>
#include <QString>

namespace movrel::host {

// Walks json, which QJsonDocument has accepted, and throws InputError for
// the first of the above, with the place ("fields[1].name") and the
// problem.
void CheckStrictJson(const QByteArray& json);

// How places are named in every message about a scenario.
QString MemberPlace(const QString& place, const QString& key);
QString ElementPlace(const QString& place, int index);

}  // namespace movrel::host
