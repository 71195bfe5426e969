/*
 * Turns a list row into an accessibility event: the three public functions differ only in the
 * event they pass to AnnounceEntry, which finds the row's interface and sends it. A negative row
 * is ignored.
 */
#include "platform/ui/ListAnnouncements.h"

#include "platform/ui/AccessibilityListeners.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace movrel::ui {

namespace {

void AnnounceEntry(QAbstractItemView& list, int row, QAccessible::Event event)
{
    if (row < 0 || !AccessibilityListens())
        return;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    if (view == nullptr || view->tableInterface() == nullptr)
        return;
    // The entry is looked up by its row in the live list, so a removal can be announced only while
    // the row still exists.
    QAccessibleInterface* entry = view->tableInterface()->cellAt(row, 0);
    if (entry == nullptr)
        return;
    QAccessibleEvent notice(entry, event);
    QAccessible::updateAccessibility(&notice);
}

}  // namespace

void AnnounceEntryAdded(QAbstractItemView& list, int row)
{
    AnnounceEntry(list, row, QAccessible::ObjectCreated);
}

void AnnounceEntryRemoving(QAbstractItemView& list, int row)
{
    AnnounceEntry(list, row, QAccessible::ObjectDestroyed);
}

void AnnounceEntryFocused(QAbstractItemView& list, int row)
{
    AnnounceEntry(list, row, QAccessible::Focus);
}

}  // namespace movrel::ui
