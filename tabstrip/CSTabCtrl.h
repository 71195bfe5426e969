// The strip of the selection dialog: a CSTabControl that also tells its
// parent about every left-button press (WM_STAB_CLICK, with the element code
// under the mouse) before handling it, so that the parent can react first,
// for instance by adding a tab.
#pragma once

#include "tabstrip/CSTabControl.h"

namespace movrel {

class CSTabCtrl : public CSTabControl {
    Q_OBJECT

public:
    explicit CSTabCtrl(QWidget* parent = nullptr, std::uint32_t style = 0);

    // Reports the click (WM_STAB_CLICK with element) before acting on it.
    void ActivateElement(int element) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace movrel
