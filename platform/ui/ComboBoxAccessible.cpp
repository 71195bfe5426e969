#include "platform/ui/ComboBoxAccessible.h"

#include "platform/ui/AccessibleFactoryRegistration.h"
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace movrel::ui {

namespace {

class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(ComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // Name: what the box is for (QAccessibleWidget's: the accessible name,
    // else the label whose buddy it is). Value: what it holds.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return Box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() == Box()->view())
            return 0;
        if (Box()->isEditable() && child->object() == Box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Box()->isEditable())
            return nullptr;
        const QLineEdit* edit = Box()->lineEdit();
        const QRect onScreen(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        return onScreen.contains(x, y) ? child(1) : nullptr;
    }

    // The box is the focus proxy of its edit, so the edit never has the
    // focus itself; a screen reader still reads and edits the text there.
    QAccessibleInterface* focusChild() const override { return Box()->isEditable() ? child(1) : nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = Box()->isEditable();
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        return s;
    }

    // Opening the list, and (QAccessibleWidget's) taking the focus, by
    // which a screen reader moves into the box.
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ComboBox* Box() const { return static_cast<ComboBox*>(widget()); }
};

QAccessibleInterface* ComboBoxAccessibleFactory(const QString& className, QObject* object)
{
    // Asked once per class of the object, most derived first: answering
    // only for our own class leaves every other combo box to Qt.
    auto* box = qobject_cast<ComboBox*>(object);
    if (box == nullptr || className != QLatin1String(ComboBox::staticMetaObject.className()))
        return nullptr;
    return new ComboBoxAccessible(box);
}

}  // namespace

void InstallComboBoxAccessibility()
{
    static const AccessibleFactoryRegistration registration(&ComboBoxAccessibleFactory);
}

}  // namespace movrel::ui
