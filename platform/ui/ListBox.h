// The list box of the dialogs: one column of texts with single selection,
// kept in insertion order or sorted. A sorted list orders its texts ignoring
// case in the collation of the user's locale (the default QLocale's
// collation when the list is made: LC_COLLATE unless a default is set), so "apple" and "Äpfel" stand beside "Apple" rather than
// after "Zebra"; given a sort value, it orders the texts that have one by
// that value first. Entries change through the functions below, which also
// keep the case-folded index that ContainsString and FindStringExact answer from.
#pragma once

#include <QCollator>
#include <QHash>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace movrel::ui {

class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(bool sorted, QWidget* parent = nullptr);
    ~ListBox() override;

    bool IsSorted() const { return m_sorted; }

    // The value a text stands for (a number, a date), or none. A sorted list
    // with a sort value puts the texts that have one first, in ascending
    // value, and the rest after them; texts of equal value, and the rest,
    // follow the collation. Setting it sorts the entries again (no entry stays
    // selected); an empty function (the start) sorts by collation alone.
    using SortValue = std::function<std::optional<double>(const QString&)>;
    void SetSortValue(SortValue sortValue);

protected:
    bool event(QEvent* event) override;

public:
    // Adds text (at its sorted place, or at the end) and returns its index.
    int AddString(const QString& text);
    // Adds many texts at once; into an empty sorted list they are sorted once.
    void AddStrings(const QStringList& texts);
    // Whether an entry equal to text ignoring case is there: one hash lookup,
    // however long the list and however many entries differ only in case.
    bool ContainsString(const QString& text) const;
    // The index of the first entry equal to text ignoring case, or -1; held
    // by the hash too, and found again in one pass after an entry was added
    // anywhere but at the end or was removed.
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
    struct FoldedEntry {
        int count = 0;   // entries with this case-folded text
        int first = -1;  // index of the first of them, while m_firstIndexesValid
    };

    std::optional<double> SortValueOf(const QString& text) const;
    // < 0 when text (of value textValue) goes before other in the sorted order.
    int CompareForSort(const QString& text, std::optional<double> textValue, const QString& other) const;
    int SortedPosition(const QString& text) const;
    void EnsureFoldedIndex() const;
    void IndexAdded(const QString& text, int index, bool atEnd) const;
    void IndexRemoved(const QString& text) const;
    void DropIndex() const { m_foldedIndexValid = false; }

    bool m_sorted;
    QCollator m_collator;
    SortValue m_sortValue;
    int m_horizontalExtent = 0;
    // Case-folded text -> its entries; built at the first lookup and kept up
    // to date by this class's own changes.
    mutable QHash<QString, FoldedEntry> m_folded;
    mutable bool m_foldedIndexValid = false;
    mutable bool m_firstIndexesValid = false;
    bool m_changing = false;
};

}  // namespace movrel::ui
