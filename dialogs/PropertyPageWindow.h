// The window of the control's property page: the page template, which holds
// no controls, under the page's caption. Hosts that show property pages
// create it for a page object (CVQuarrinPropPage) and own it.
#pragma once

class QWidget;

namespace movrel {

QWidget* CreatePropertyPageWindow(QWidget* parent = nullptr);

}  // namespace movrel
