// What accessibility tools see of a tab strip: a page-tab list whose children
// are its tabs (name, selected state, where they are shown) followed by its
// two scroll buttons (back, then forward; disabled while they cannot scroll,
// invisible while the row fits). Pressing a child does what a click on it
// does, so a selection made this way asks the parent first, as a click does.
#pragma once

namespace movrel {

class CSTabControl;

// Installs, once per process, the factory that gives every strip (and every
// class derived from it) its accessible interface.
void InstallTabStripAccessibility();

// What the strip tells accessibility tools of its changes: a tab that came
// (children-changed "add"), a tab that is going (children-changed
// "remove", sent while the tab is still there), and a change of the selected
// tab (the previous tab deselected, then the new one selected). Each does
// nothing while no tool listens.
void AnnounceTabInserted(CSTabControl& strip, int index);
void AnnounceTabRemoving(CSTabControl& strip, int index);
void AnnounceSelectionChanged(CSTabControl& strip, int previous, int current);

}  // namespace movrel
