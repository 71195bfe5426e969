// The list box of the dialogs: one column of texts with single selection,
// kept in insertion order or sorted. A sorted list orders its texts ignoring
// case in the collation of the user's locale (the default QLocale's
// collation when the list is made: LC_COLLATE unless a default is set), so "apple" and "Äpfel" stand beside "Apple" rather than
// after "Zebra". Entries change through the functions below, which also keep
// the case-folded index that FindStringExact answers from.
#pragma once

#include <QCollator>
#include <QHash>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace movrel::ui {

class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(bool sorted, QWidget* parent = nullptr);
    ~ListBox() override;

    bool IsSorted() const { return m_sorted; }

    // Adds text (at its sorted place, or at the end) and returns its index.
    int AddString(const QString& text);
    // Adds many texts at once; into an empty sorted list they are sorted once.
    void AddStrings(const QStringList& texts);
    // The index of the first entry equal to text ignoring case, or -1.
    int FindStringExact(const QString& text) const;
    // Removes the entry at index; an index outside the list does nothing.
    // No other entry becomes selected.
    void DeleteString(int index);
    void ResetContent();

    // Width in pixels over which the list scrolls horizontally; 0 (the start)
    // means no horizontal scrolling.
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return m_horizontalExtent; }

    // The selected index, or -1.
    int CurSel() const;
    // Selects index and scrolls it into view; -1 or an index outside the
    // list selects nothing.
    void SetCurSel(int index);
    QString TextAt(int index) const;
    int Count() const { return count(); }

signals:
    // The selection changed, by the user or by the program.
    void selectionChanged();
    // An entry was double-clicked.
    void doubleClicked(int index);

protected:
    void updateGeometries() override;
    // The current-entry mark (the one a screen reader takes for the focused
    // entry) stands only while the list has the focus, on its selected
    // entry; otherwise a list the user is not in would be announced as
    // focused beside the control that has the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int SortedPosition(const QString& text) const;
    void IndexAdded(const QString& text) const;
    void IndexRemoved(const QString& text) const;
    void DropIndex() const { m_foldedIndexValid = false; }

    bool m_sorted;
    QCollator m_collator;
    int m_horizontalExtent = 0;
    // Case-folded text -> number of entries with it; built at the first
    // lookup and kept up to date by this class's own changes.
    mutable QHash<QString, int> m_foldedCounts;
    mutable bool m_foldedIndexValid = false;
    bool m_changing = false;
};

}  // namespace movrel::ui
