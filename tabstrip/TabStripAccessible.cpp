#include "tabstrip/TabStripAccessible.h"

#include "platform/ui/AccessibilityListeners.h"
#include "platform/ui/AccessibleFactoryRegistration.h"

#include "tabstrip/CSTabControl.h"
#include "tabstrip/TabStripCodes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace movrel {

namespace {

// A tab or a scroll button, by its element code, inside a strip. It holds no
// state of its own: everything is read from the strip when asked.
class StripPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StripPartAccessible(CSTabControl* strip, int element) : m_strip(strip), m_element(element) {}

    bool isValid() const override { return !m_strip.isNull() && IsPartOfStrip(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = LocalRect();
        return local.isEmpty() ? QRect() : QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.disabled = !m_strip->isEnabled();
        s.invisible = LocalRect().isEmpty() || !m_strip->isVisible();
        s.offscreen = s.invisible;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid() || !m_strip->isEnabled() || !IsPressable())
            return;
        // The strip's parent may destroy the strip, and with it this
        // interface, while it handles the press: nothing follows the call.
        CSTabControl* strip = m_strip.data();
        strip->ActivateElement(m_element);
    }

    int Element() const { return m_element; }
    const CSTabControl* Strip() const { return m_strip.data(); }
    // A tab's interface follows its tab when tabs before it come or go.
    void MoveTo(int element) { m_element = element; }

protected:
    virtual bool IsPartOfStrip() const = 0;
    virtual bool IsPressable() const { return true; }
    virtual QRect LocalRect() const = 0;

    QPointer<CSTabControl> m_strip;
    int m_element;
};

class TabAccessible : public StripPartAccessible {
public:
    using StripPartAccessible::StripPartAccessible;

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_strip->GetTab(m_element).m_strText : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = StripPartAccessible::state();
        s.selectable = true;
        s.selected = isValid() && m_strip->GetCurSel() == m_element;
        return s;
    }

protected:
    bool IsPartOfStrip() const override { return m_element < m_strip->GetTabCount(); }
    // The part that is shown: a shortened tab ends at the cut.
    QRect LocalRect() const override { return m_strip->GetTab(m_element).m_rect.ToQRect(); }
};

class ScrollButtonAccessible : public StripPartAccessible {
public:
    using StripPartAccessible::StripPartAccessible;

    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        return m_element == STAB_SCROLL_BACK ? QCoreApplication::translate("CSTabControl", "Scroll left")
                                             : QCoreApplication::translate("CSTabControl", "Scroll right");
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = StripPartAccessible::state();
        if (!isValid())
            return s;
        s.disabled = s.disabled || !m_strip->CanScroll(m_element);
        s.pressed = m_strip->Pressed() == m_element && !m_strip->IsPressedOff();
        return s;
    }

protected:
    bool IsPartOfStrip() const override { return true; }
    // Buttons that are not there cannot be pressed, not even to report the click.
    bool IsPressable() const override { return m_strip->NeedsScrollButtons(); }

    // The half of the button pair that hits as this button.
    QRect LocalRect() const override
    {
        if (!m_strip->NeedsScrollButtons())
            return {};
        const QRect pair = m_strip->ScrollRect().ToQRect();
        const int half = pair.width() / 2;
        return m_element == STAB_SCROLL_BACK
                   ? QRect(pair.left(), pair.top(), half, pair.height())
                   : QRect(pair.left() + half, pair.top(), pair.width() - half, pair.height());
    }
};

void Announce(QAccessibleInterface* part, QAccessible::Event event)
{
    if (part == nullptr)
        return;
    QAccessibleEvent notice(part, event);
    QAccessible::updateAccessibility(&notice);
}

// The strip itself. Its children are made when first asked for and kept, as
// a screen reader holds on to them: a tab's interface stays its tab's while
// tabs are inserted and deleted around it, so what a reader has learnt of a
// tab (its name) stays true.
class StripAccessible : public QAccessibleWidget {
public:
    explicit StripAccessible(CSTabControl* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    ~StripAccessible() override { ForgetChildren(); }

    int childCount() const override { return Strip()->GetTabCount() + 2; }

    QAccessibleInterface* child(int index) const override
    {
        const int count = childCount();
        if (index < 0 || index >= count)
            return nullptr;
        // Tabs changed while nobody listened: start afresh.
        if (static_cast<int>(m_children.size()) != count) {
            ForgetChildren();
            m_children.assign(static_cast<size_t>(count), QAccessible::Id{0});
        }
        QAccessible::Id& id = m_children[static_cast<size_t>(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(MakeChild(index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* part = dynamic_cast<const StripPartAccessible*>(child);
        if (!part || part->Strip() != Strip())
            return -1;
        return ChildIndexOf(part->Element());
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int element = Strip()->HitTest(Strip()->mapFromGlobal(QPoint(x, y)));
        return element == STAB_HIT_NOWHERE ? nullptr : child(ChildIndexOf(element));
    }

    // Tab index has just been inserted.
    void TabInserted(int index)
    {
        const int count = childCount();
        if (static_cast<int>(m_children.size()) == count - 1) {
            m_children.insert(m_children.begin() + index, QAccessible::Id{0});
            RenumberTabsFrom(index + 1);
        }
        Announce(child(index), QAccessible::ObjectCreated);
    }

    // Tab index is about to be deleted.
    void TabRemoving(int index)
    {
        QAccessibleInterface* gone = child(index);
        Announce(gone, QAccessible::ObjectDestroyed);
        const QAccessible::Id id = m_children[static_cast<size_t>(index)];
        m_children.erase(m_children.begin() + index);
        QAccessible::deleteAccessibleInterface(id);
        RenumberTabsFrom(index);
    }

private:
    CSTabControl* Strip() const { return static_cast<CSTabControl*>(widget()); }

    int ChildIndexOf(int element) const
    {
        const int tabs = Strip()->GetTabCount();
        if (element == STAB_SCROLL_BACK)
            return tabs;
        if (element == STAB_SCROLL_FORWARD)
            return tabs + 1;
        return element >= 0 && element < tabs ? element : -1;
    }

    QAccessibleInterface* MakeChild(int index) const
    {
        const int tabs = Strip()->GetTabCount();
        if (index < tabs)
            return new TabAccessible(Strip(), index);
        return new ScrollButtonAccessible(Strip(), index == tabs ? STAB_SCROLL_BACK : STAB_SCROLL_FORWARD);
    }

    // The tabs' interfaces from index on stand at the positions they now have
    // in m_children (the last two entries are the scroll buttons).
    void RenumberTabsFrom(int index)
    {
        for (size_t i = static_cast<size_t>(index); i + 2 < m_children.size(); ++i) {
            if (m_children[i] != 0)
                static_cast<StripPartAccessible*>(QAccessible::accessibleInterface(m_children[i]))
                    ->MoveTo(static_cast<int>(i));
        }
    }

    void ForgetChildren() const
    {
        for (const QAccessible::Id id : m_children) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
        m_children.clear();
    }

    mutable std::vector<QAccessible::Id> m_children;
};

// The strip's interface, made if nobody asked for it yet; null while nobody
// listens, so that nothing is made for nobody.
StripAccessible* ListeningStrip(CSTabControl& strip)
{
    if (!ui::AccessibilityListens())
        return nullptr;
    return dynamic_cast<StripAccessible*>(QAccessible::queryAccessibleInterface(&strip));
}

QAccessibleInterface* StripAccessibleFactory(const QString&, QObject* object)
{
    if (auto* strip = qobject_cast<CSTabControl*>(object))
        return new StripAccessible(strip);
    return nullptr;
}

}  // namespace

void InstallTabStripAccessibility()
{
    static const ui::AccessibleFactoryRegistration registration(&StripAccessibleFactory);
}

void AnnounceTabInserted(CSTabControl& strip, int index)
{
    if (StripAccessible* list = ListeningStrip(strip))
        list->TabInserted(index);
}

void AnnounceTabRemoving(CSTabControl& strip, int index)
{
    if (StripAccessible* list = ListeningStrip(strip))
        list->TabRemoving(index);
}

void AnnounceSelectionChanged(CSTabControl& strip, int previous, int current)
{
    StripAccessible* list = ListeningStrip(strip);
    if (list == nullptr)
        return;
    // The tab that lost the selection first, so that a reader that keeps
    // one selected tab never holds two.
    if (previous != current && previous >= 0 && previous < strip.GetTabCount())
        Announce(list->child(previous), QAccessible::SelectionRemove);
    if (current >= 0 && current < strip.GetTabCount())
        Announce(list->child(current), QAccessible::Selection);
}

}  // namespace movrel
