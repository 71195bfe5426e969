// Tells accessibility tools that an entry came into or is leaving a list
// (a children-changed event of the list), or that it is the focused one.
// Qt's item views tell the AT-SPI bridge nothing a screen reader takes in
// when rows come and go, so the dialogs announce the entries the user adds
// and removes themselves. Each does nothing while nobody listens
// (AccessibilityListens).
#pragma once

class QAbstractItemView;

namespace movrel::ui {

// The entry at row has just been added.
void AnnounceEntryAdded(QAbstractItemView& list, int row);

// The entry at row is about to be removed: call before removing it.
void AnnounceEntryRemoving(QAbstractItemView& list, int row);

// The entry at row is the focused one (of a list that has the focus).
void AnnounceEntryFocused(QAbstractItemView& list, int row);

}  // namespace movrel::ui
