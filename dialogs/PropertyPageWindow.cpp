/*
 * Builds the page as a bare widget, fills it from its template, then sets the caption; created
 * without a parent, it is the caller's to delete.
 */
#include "dialogs/PropertyPageWindow.h"

#include <QWidget>

#include "automation/CVQuarrinPropPage.h"
#include "dialogs/DialogResources.h"
#include "platform/ui/TemplateDialog.h"

namespace movrel {

QWidget* CreatePropertyPageWindow(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("VQuarrinPropPage"));
    ui::BuildChildFromTemplate(*page, DialogTemplateFor(CVQuarrinPropPage::kTemplateId));
    page->setWindowTitle(ResourceText(CVQuarrinPropPage::kCaptionStringId));
    return page;
}

}  // namespace movrel
