#include "platform/ui/ListBox.h"

#include "platform/ui/ListAnnouncements.h"
#include "platform/ui/ScrollAreaFace.h"

#include <QCollatorSortKey>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace movrel::ui {

namespace {

// Rows as wide as the horizontal extent, so that a text scrolled into view
// is drawn in full rather than cut at the list's width.
class ExtentDelegate : public QStyledItemDelegate {
public:
    explicit ExtentDelegate(ListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), m_list.HorizontalExtent()));
        return size;
    }

private:
    const ListBox& m_list;
};

// Texts with a value before those without, smaller values first; 0 when the
// values leave the order to the collation.
int CompareSortValues(std::optional<double> a, std::optional<double> b)
{
    if (a.has_value() != b.has_value())
        return a ? -1 : 1;
    if (a && *a != *b)
        return *a < *b ? -1 : 1;
    return 0;
}

}  // namespace

bool ListBox::event(QEvent* event)
{
    PaintFaceUnderFrame(*this, *event);
    return QListWidget::event(event);
}

ListBox::ListBox(bool sorted, QWidget* parent)
    : QListWidget(parent), m_sorted(sorted), m_collator(QLocale().collation())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row has the font's height; measuring each of many thousands of
    // rows would only cost time.
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new ExtentDelegate(*this));
    KeepFaceUnderFrame(*this);

    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::selectionChanged);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit doubleClicked(index.row()); });
    // Whoever changes the entries behind our back makes the index stale.
    const auto dropUnlessOurs = [this] {
        if (!m_changing)
            DropIndex();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, dropUnlessOurs);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, dropUnlessOurs);
    connect(model(), &QAbstractItemModel::modelReset, this, dropUnlessOurs);
    connect(model(), &QAbstractItemModel::dataChanged, this, dropUnlessOurs);
}

ListBox::~ListBox()
{
    // The base classes empty the list after this object is gone; nothing of
    // ours may answer their signals then.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
}

void ListBox::SetSortValue(SortValue sortValue)
{
    m_sortValue = std::move(sortValue);
    if (!m_sorted || count() == 0)
        return;
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append(item(i)->text());
    ResetContent();
    AddStrings(texts);
}

std::optional<double> ListBox::SortValueOf(const QString& text) const
{
    if (!m_sortValue)
        return std::nullopt;
    const std::optional<double> value = m_sortValue(text);
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

int ListBox::CompareForSort(const QString& text, std::optional<double> textValue, const QString& other) const
{
    if (m_sortValue) {
        if (const int byValue = CompareSortValues(textValue, SortValueOf(other)))
            return byValue;
    }
    return m_collator.compare(text, other);
}

int ListBox::SortedPosition(const QString& text) const
{
    // After the entries that compare equal, so equal texts keep the order
    // they came in.
    const std::optional<double> value = SortValueOf(text);
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareForSort(text, value, item(middle)->text()) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int ListBox::AddString(const QString& text)
{
    const QScopedValueRollback<bool> changing(m_changing, true);
    const int index = m_sorted ? SortedPosition(text) : count();
    insertItem(index, text);
    IndexAdded(text, index, index == count() - 1);
    return index;
}

void ListBox::AddStrings(const QStringList& texts)
{
    if (m_sorted && count() > 0) {
        for (const QString& text : texts)
            AddString(text);
        return;
    }
    const QScopedValueRollback<bool> changing(m_changing, true);
    const int start = count();
    QStringList added = texts;
    if (m_sorted) {
        // One value and one sort key per text, then comparisons of those only.
        struct Key {
            std::optional<double> value;
            QCollatorSortKey collation;
        };
        std::vector<Key> keys;
        keys.reserve(static_cast<std::size_t>(texts.size()));
        for (const QString& text : texts)
            keys.push_back({SortValueOf(text), m_collator.sortKey(text)});
        std::vector<int> order(static_cast<std::size_t>(texts.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
            const Key& x = keys[static_cast<std::size_t>(a)];
            const Key& y = keys[static_cast<std::size_t>(b)];
            if (const int byValue = CompareSortValues(x.value, y.value))
                return byValue < 0;
            return x.collation.compare(y.collation) < 0;
        });
        for (std::size_t i = 0; i < order.size(); ++i)
            added[static_cast<qsizetype>(i)] = texts[order[i]];
    }
    addItems(added);
    for (int i = 0; i < added.size(); ++i)
        IndexAdded(added[i], start + i, true);
}

void ListBox::EnsureFoldedIndex() const
{
    if (m_foldedIndexValid && m_firstIndexesValid)
        return;
    // One pass gives the counts and, the first time a text is seen, its index.
    m_folded.clear();
    m_folded.reserve(count());
    for (int i = 0; i < count(); ++i) {
        FoldedEntry& entry = m_folded[item(i)->text().toCaseFolded()];
        if (entry.count++ == 0)
            entry.first = i;
    }
    m_foldedIndexValid = true;
    m_firstIndexesValid = true;
}

bool ListBox::ContainsString(const QString& text) const
{
    if (!m_foldedIndexValid)
        EnsureFoldedIndex();
    return m_folded.contains(text.toCaseFolded());
}

int ListBox::FindStringExact(const QString& text) const
{
    EnsureFoldedIndex();
    const auto found = m_folded.constFind(text.toCaseFolded());
    return found != m_folded.cend() ? found->first : -1;
}

void ListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return;
    const QScopedValueRollback<bool> changing(m_changing, true);
    // A single-selection view selects a neighbour of a removed current
    // entry; here a deletion selects nothing, so the current mark is moved
    // off the entry first.
    if (currentRow() == index)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const QString text = item(index)->text();
    delete takeItem(index);
    IndexRemoved(text);
}

void ListBox::ResetContent()
{
    const QScopedValueRollback<bool> changing(m_changing, true);
    clear();
    m_folded.clear();
    m_foldedIndexValid = true;
    m_firstIndexesValid = true;
}

// The counts stay exact; the first indexes only while every entry so far was
// added at the end, where no index moves.
void ListBox::IndexAdded(const QString& text, int index, bool atEnd) const
{
    if (!m_foldedIndexValid)
        return;
    FoldedEntry& entry = m_folded[text.toCaseFolded()];
    if (entry.count++ == 0)
        entry.first = index;
    if (!atEnd)
        m_firstIndexesValid = false;
}

void ListBox::IndexRemoved(const QString& text) const
{
    if (!m_foldedIndexValid)
        return;
    const auto found = m_folded.find(text.toCaseFolded());
    if (found != m_folded.end() && --found->count <= 0)
        m_folded.erase(found);
    m_firstIndexesValid = false;
}

void ListBox::SetHorizontalExtent(int pixels)
{
    m_horizontalExtent = std::max(0, pixels);
    scheduleDelayedItemsLayout();  // the rows take the new width
    updateGeometries();
}

void ListBox::updateGeometries()
{
    QListWidget::updateGeometries();
    // The list scrolls sideways over the extent it was given, not over the
    // width of its entries.
    QScrollBar* bar = horizontalScrollBar();
    const int range = std::max(0, m_horizontalExtent - viewport()->width());
    bar->setRange(0, range);
    bar->setPageStep(viewport()->width());
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // The keys start from the selected entry.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty() && currentIndex() != selected.first())
        selectionModel()->setCurrentIndex(selected.first(), QItemSelectionModel::NoUpdate);
    QListWidget::focusInEvent(event);
    // Qt announces the list itself as focused after this handler; the entry
    // is announced once more after that, so that a screen reader's focus
    // ends on the entry.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && currentIndex().isValid())
                AnnounceEntryFocused(*this, currentIndex().row());
        },
        Qt::QueuedConnection);
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view announces its new current entry as focused whether or
    // not it has the focus; without the focus only the item view's own
    // handling runs.
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

int ListBox::CurSel() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetCurSel(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    // Without the focus the entry is only selected: the current mark
    // follows when the focus comes.
    if (hasFocus())
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->select(model()->index(index, 0), QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

QString ListBox::TextAt(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry != nullptr ? entry->text() : QString();
}

}  // namespace movrel::ui
