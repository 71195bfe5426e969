#include "tabstrip/ScrollButtonBitmap.h"

#include "resources/ResourceAccess.h"
#include "resources/ResourceIds.h"
#include "tabstrip/TabStripCodes.h"

namespace movrel {

ScrollBitmapLoader DefaultScrollBitmapLoader()
{
    return [](const QPalette& palette) { return resources::LoadBitmap(resources::BitmapId::kScrollButtons, palette); };
}

int ChooseScrollButtonCell(bool firstTabFullyShown, bool lastTabFullyShown, int pressed, bool pressedOff)
{
    if (!pressedOff) {
        if (pressed == STAB_SCROLL_BACK)
            return kCellBackPressed;
        if (pressed == STAB_SCROLL_FORWARD)
            return kCellForwardPressed;
    }
    if (firstTabFullyShown)
        return kCellBackDisabled;
    if (lastTabFullyShown)
        return kCellForwardDisabled;
    return kCellBothNormal;
}

}  // namespace movrel
