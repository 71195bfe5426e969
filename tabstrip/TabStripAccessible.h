// What accessibility tools see of a tab strip: a page-tab list whose children
// are its tabs (name, selected state, where they are shown) followed by its
// two scroll buttons (back, then forward; disabled while they cannot scroll,
// invisible while the row fits). Pressing a child does what a click on it
// does, so a selection made this way asks the parent first, as a click does.
#pragma once

namespace movrel {

// Installs, once per process, the factory that gives every strip (and every
// class derived from it) its accessible interface.
void InstallTabStripAccessibility();

}  // namespace movrel
