// The viewer's window driven as a user drives it: the action and its
// shortcut, the selection line, the status bar count, the copy actions and
// the busy indicator's Cancel.
#include "host/ComponentActivation.h"
#include "host/viewer/CellDelegate.h"
#include "host/viewer/CellText.h"
#include "host/viewer/RecordModel.h"
#include "host/viewer/SelectionLine.h"
#include "host/viewer/ViewCommand.h"
#include "host/viewer/ViewerTranslation.h"
#include "host/viewer/ViewerWindow.h"
#include "host/viewer/tests/CsvReading.h"
#include "host/viewer/tests/EnglishTexts.h"
#include "host/viewer/tests/LargeTableChecks.h"
#include "host/viewer/tests/TestDatabases.h"
#include "host/viewer/tests/ViewerProgram.h"
#include "model/SelectionOperation.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QImage>
#include <QPalette>
#include <QDialog>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <cmath>

namespace movrel::viewer::testing {
namespace {

// Drives a real ViewerWindow with keys, clicks and menu actions and reads back its labels, models
// and clipboard. The suite set-up registers the component in the test registry; each test then
// opens a ViewSession on the sample orders or on a SQLite file of its own, builds the window over
// it and calls WaitUntilIdle before it reads results that the database delivers. The window refers
// to the session, so the session is declared first and outlives it. Widgets are found by object
// name, which makes those names part of what is tested. LargeTable and LongQueries add bigger
// tables to the same ground.
class ViewerWindowTest : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, so registering the same module file again in
    // one program has to succeed.
    static void SetUpTestSuite()
    {
        // The window's settings (the recent selections) go to a folder of
        // the tests' own, not to the user's.
        static QTemporaryDir settings;
        // The folder is static so that it lasts until the program ends; the suites that run later
        // in the same process use the same path.
        qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
        // Called for its effect: the first call creates the test registry, which has to exist
        // before the component is registered in the next step.
        TestRegistry();
        std::string reason;
        ASSERT_EQ(host::RegisterModuleFile(MOVREL_MODULE_FILE, &reason), S_OK) << reason;
    }

    // OpenMessage() looks through all top-level widgets of the application, so a box left open by
    // one test could be taken for the message of the next.
    void TearDown() override
    {
        // Messages left open belong to the window that goes now.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->close();
    }

    // Gives a new session on each call, so conditions and sorting of one test cannot reach
    // another. The caller owns it and keeps it until the window over it is gone.
    std::unique_ptr<ViewSession> OpenSample()
    {
        return std::make_unique<ViewSession>(ViewerDatabase::Open(QString::fromLocal8Bit(SampleDatabase())),
                                             QStringLiteral("orders"), 20);
    }

    // Reads the conditions of the example file through the session, as a list for SetConditions.
    // With the sample data they keep 357 of the 3,000 orders, a number many tests below rely on.
    static std::vector<host::ScenarioRange> SampleConditions(const ViewSession& session)
    {
        QFile file(QStringLiteral(QUARRIN_EXAMPLES "/orders-view.json"));
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return session.ReadScenarioRanges(file.readAll());
    }

    // The text of the label with that object name. A missing label gives a marker text instead of
    // a null pointer, so the comparison in the test fails with a message that names the label.
    static QString Text(const QWidget& window, const char* name)
    {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
    }

    // Finds the first visible message box, or null when there is none. This works because the
    // window shows its messages without blocking: the call that caused one has returned while the
    // box is still open.
    static QMessageBox* OpenMessage()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }

    // Shows window with only the sample's orders from the USA kept.
    static void ShowUsaOrders(ViewerWindow& window)
    {
        window.show();
        // An ASSERT here leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, which ends the test as well.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        host::ScenarioRange usa;
        usa.field = u"Country";
        usa.operation = vqSelectEqual;
        usa.values = {u"USA"};
        window.SetConditions({usa});
        window.WaitUntilIdle();
        ASSERT_EQ(window.Refusal(), QString());
        // The starting point for tests that check whether something changed the filter: 900
        // records come from the USA.
        ASSERT_EQ(Text(window, "recordCount"), QStringLiteral("900 of 3,000 records"));
    }

    // Finds a menu of the menu bar by its title without the & that marks the access key, so
    // "&File" is found as "File". It returns a reference and has no value for "not found", so it
    // throws.
    static QMenu& MenuNamed(ViewerWindow& window, const char* title)
    {
        for (const QAction* entry : window.menuBar()->actions())
            if (QMenu* menu = entry->menu(); menu && menu->title().remove(QLatin1Char('&')) == QLatin1String(title))
                return *menu;
        throw std::logic_error(std::string("no menu ") + title);
    }

    // The window's texts and its formats in English, whatever the machine's locale.
    ScopedEnglishTexts english;
    // Gives counts their comma, as in 3,000. Being a member, it is in place before a test body
    // builds its window; a test for another language sets a second one in an inner scope.
    platform::ScopedUserLocale locale{"en_US"};
};

// The view must know all 3,000 rows for its scroll bar while the model holds just the pages in
// sight.
TEST_F(ViewerWindowTest, ShowsEveryRecordAtFirstAndReadsThemLazily)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    window.WaitUntilIdle();
    EXPECT_EQ(Text(window, "selectionText"), QStringLiteral("All records"));
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("3,000 of 3,000 records"));
    const auto* view = window.findChild<QTableView*>(QStringLiteral("records"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->model()->rowCount(), 3000);
    EXPECT_EQ(view->model()->columnCount(), 8);
    // Only the pages in sight were read.
    const auto* model = qobject_cast<const RecordModel*>(view->model());
    ASSERT_TRUE(model);
    // The cells would look right even if the whole table had been read, so only these bounds on
    // the cached pages show that the reading is lazy.
    EXPECT_GE(model->CachedPages(), 1u);
    EXPECT_LE(model->CachedPages(), 2u);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::EditRole).toInt(), 10001);  // the first order
}

// Column names that are awkward to quote in SQL, and a type SQLite does not know, must still reach
// the header as plain names, without quotes doubled or brackets lost.
TEST_F(ViewerWindowTest, NamesTheColumnsAsTheTableDoes)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        Execute(connection,
                {QStringLiteral("CREATE TABLE t (\"say \"\"hi\"\"\" TEXT, \"[br] \u00fc\" INTEGER, shape GEOMETRY)"),
                 QStringLiteral("INSERT INTO t VALUES ('a', 1, 'p')")});
    });
    // File, session and window are declared in this order so that they go in the reverse one: the
    // window first, then the connection, then the file.
    ViewSession session(ViewerDatabase::Open(file.Path()), QStringLiteral("t"), 20);
    ViewerWindow window(session);
    window.show();
    window.WaitUntilIdle();
    const QAbstractItemModel* records = window.findChild<QTableView*>(QStringLiteral("records"))->model();
    ASSERT_EQ(records->columnCount(), 3);
    const QString expected[] = {QStringLiteral("say \"hi\""), QString::fromUtf8("[br] \u00fc"),
                                QStringLiteral("shape")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(records->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), expected[i]);
}

// A table of each kind of cell: NULLs, a boolean, a real, a date and a text
// of two lines.
void WriteCells(TemporarySqliteFile& file)
{
    file.Write([](const QString& connection) {
        // The first row has a value in every column. The second has NULL in name, amount and day
        // but an empty text in note, so that a test can tell the two apart.
        Execute(connection, {QStringLiteral("CREATE TABLE cells (id INTEGER PRIMARY KEY, name TEXT, paid BOOLEAN, "
                                            "amount REAL, day DATE, note TEXT)"),
                             QStringLiteral("INSERT INTO cells VALUES (1, 'Ann', 1, 1234.5, '2004-01-31', "
                                            "'one' || char(10) || 'two'), (2, NULL, 0, NULL, NULL, '')")});
    });
}

// What the user reads in row's cells.
QStringList ShownRow(const QAbstractItemModel& model, int row)
{
    // Collects the display texts in column order, which are formatted for the user's locale; the
    // stored values are under Qt::EditRole instead.
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column), Qt::DisplayRole).toString();
    return texts;
}

// A NULL is greyed from the text the view paints with, whose colours an
// inactive window or a palette of the view's own may change.
TEST_F(ViewerWindowTest, NullIsGreyedFromTheTextTheViewPaintsWith)
{
    TemporarySqliteFile file;
    WriteCells(file);
    ViewSession session(ViewerDatabase::Open(file.Path()), QStringLiteral("cells"), 20);
    ViewerWindow window(session);
    window.show();
    window.WaitUntilIdle();
    QTableView& view = RecordsOf(window);
    QPalette palette = view.palette();
    // Active and inactive text get two different colours, so that the result shows which colour
    // group a grey was derived from.
    palette.setColor(QPalette::Active, QPalette::Text, Qt::darkRed);
    palette.setColor(QPalette::Inactive, QPalette::Text, Qt::darkBlue);
    view.setPalette(palette);
    // initStyleOption is protected in QStyledItemDelegate. The using-declaration makes it callable
    // here, so the colours can be read without painting a cell.
    struct Delegate : CellDelegate {
        using CellDelegate::CellDelegate;
        using CellDelegate::initStyleOption;
    } delegate;
    // Hands the delegate an option filled with the view's palette and returns the text colour it
    // leaves there. Column 1 is the name: row 0 holds 'Ann', row 1 holds NULL.
    const auto textOf = [&](int row, QPalette::ColorGroup group) {
        QStyleOptionViewItem option;
        option.palette = view.palette();
        delegate.initStyleOption(&option, view.model()->index(row, 1));
        return option.palette.color(group, QPalette::Text);
    };
    EXPECT_EQ(textOf(1, QPalette::Active), NullCellColour(Qt::darkRed));
    EXPECT_EQ(textOf(1, QPalette::Inactive), NullCellColour(Qt::darkBlue));
    // A cell with a value keeps the palette's own colour, so the greying above is tied to NULL and
    // not applied to the whole column.
    EXPECT_EQ(textOf(0, QPalette::Inactive), QColor(Qt::darkBlue));
}

// Opens the same file under two locales: the amount 1234.5 shows as 1,234.50 and as 1.234,50, and
// the day changes its order as well, while the stored values stay the same.
TEST_F(ViewerWindowTest, CellsReadAsTheUserReadsThemInEachLocale)
{
    TemporarySqliteFile file;
    WriteCells(file);
    const struct {
        const char* locale;
        QStringList first;
    } cases[] = {
        {"en_US", {"1", "Ann", "true", "1,234.50", "1/31/2004", "one \u21b5 two"}},
        {"de_DE", {"1", "Ann", "true", "1.234,50", "31.01.2004", "one \u21b5 two"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.locale);
        // Set before the session and the window are built, and put back at the end of each turn of
        // the loop, so that one locale does not leak into the next.
        const platform::ScopedUserLocale formats(test.locale);
        ViewSession session(ViewerDatabase::Open(file.Path()), QStringLiteral("cells"), 20);
        ViewerWindow window(session);
        window.show();
        window.WaitUntilIdle();
        const QAbstractItemModel& model = *RecordsOf(window).model();
        EXPECT_EQ(ShownRow(model, 0), test.first);
        EXPECT_EQ(ShownRow(model, 1),
                  (QStringList{"2", "NULL", "false", "NULL", "NULL", ""}));  // NULL reads apart from ''
        // NULL is greyed, a value is not; numbers stand right, texts left.
        EXPECT_TRUE(model.data(model.index(1, 1), Qt::ForegroundRole).canConvert<QBrush>());
        EXPECT_FALSE(model.data(model.index(0, 1), Qt::ForegroundRole).isValid());
        EXPECT_FALSE(model.data(model.index(1, 5), Qt::ForegroundRole).isValid());
        EXPECT_TRUE(model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        EXPECT_TRUE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
        // The values themselves stay what the database holds.
        EXPECT_EQ(model.data(model.index(0, 3), Qt::EditRole), QVariant(1234.5));
        EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole), QVariant(QStringLiteral("2004-01-31")));
        // Only the display text says NULL; the value underneath stays null, so code that copies or
        // exports it does not meet the word.
        EXPECT_TRUE(model.data(model.index(1, 1), Qt::EditRole).isNull());
    }
}

// The tooltip the view shows with the pointer resting on column's cell of row.
QString ToolTipAt(QTableView& view, int row, int column)
{
    // The tip of the last cell goes first: it fades out after a moment.
    QToolTip::hideText();
    // A tip still fading out would count as visible and be returned as the tip of this cell, so
    // the helper waits until it is gone.
    EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
    // The cell has to be scrolled into sight: a cell outside the viewport has no useful rectangle
    // to point at.
    const QPoint at = view.visualRect(view.model()->index(row, column)).center();
    // The event is sent straight to the viewport, in place of resting the pointer there and
    // waiting for the hover delay. It needs both the position in the viewport and the one on the
    // screen.
    QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    // No tip is reported as an empty text, which the callers compare with QString().
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A tip appears only where the cell does not show everything: for a text of several lines drawn as
// one, and for a value cut by a narrow column.
TEST_F(ViewerWindowTest, ATruncatedCellShowsItsFullTextInItsToolTip)
{
    TemporarySqliteFile file;
    WriteCells(file);
    ViewSession session(ViewerDatabase::Open(file.Path()), QStringLiteral("cells"), 20);
    ViewerWindow window(session);
    window.resize(900, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.WaitUntilIdle();
    QTableView& view = RecordsOf(window);
    // Wide enough for "Ann" in full, so that the empty tip expected next cannot be blamed on the
    // column width.
    view.horizontalHeader()->resizeSection(1, 200);
    EXPECT_EQ(ToolTipAt(view, 0, 1), QString()) << "the whole name shows";
    // The cell itself reads "one ↵ two" on a single line; the tip gives the real line break back.
    // The expected text goes through convertFromPlainText because the tip is rich text.
    EXPECT_EQ(ToolTipAt(view, 0, 5), Qt::convertFromPlainText(QStringLiteral("one\ntwo")));
    EXPECT_EQ(ToolTipAt(view, 1, 1), QString()) << "NULL has nothing more to show";
    // At 12 pixels the number no longer fits. The tip then gives the plain value 1234.5, not the
    // formatted 1,234.50.
    view.horizontalHeader()->resizeSection(3, 12);
    EXPECT_EQ(ToolTipAt(view, 0, 3), Qt::convertFromPlainText(QStringLiteral("1234.5"))) << "cut by the column";
    QToolTip::hideText();
}

// Runs with German formats on purpose: copying the cell texts would put 1.234,50 and 31.01.2004 on
// the clipboard, which the expected text rules out.
TEST_F(ViewerWindowTest, CtrlCCopiesTheDatabasesValuesNotTheCellTexts)
{
    TemporarySqliteFile file;
    WriteCells(file);
    const platform::ScopedUserLocale formats("de_DE");
    ViewSession session(ViewerDatabase::Open(file.Path()), QStringLiteral("cells"), 20);
    ViewerWindow window(session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.WaitUntilIdle();
    QTableView& view = RecordsOf(window);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
    // A click on the first row and one with Shift on the second select the range from one to the
    // other, as a user would.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view.visualRect(view.model()->index(1, 0)).center());
    view.setFocus();
    // Emptied first, so that a copy that does nothing cannot pass on text left by an earlier test.
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // One header line, then one line for each row with tabs between the fields. The note with a
    // line break is put in quotes so that it stays one field; NULL and the empty text both become
    // an empty field.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("id\tname\tpaid\tamount\tday\tnote\n"
                                                                "1\tAnn\t1\t1234.5\t2004-01-31\t\"one\ntwo\"\n"
                                                                "2\t\t0\t\t\t\n"))
        << QApplication::clipboard()->text().toStdString();
}

// Follows the conditions to each place they show up: the selection line, the count, the first row,
// and the two copy actions.
TEST_F(ViewerWindowTest, FiltersByTheConditionsAndCopiesThem)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    window.SetConditions(SampleConditions(*session));
    window.WaitUntilIdle();
    ASSERT_EQ(window.Refusal(), QString());
    // The three conditions of the example file as one formula, joined by AND; numbers and dates
    // stand in formula syntax and do not follow the locale.
    const QString formula = QStringLiteral(
        "{Country} IN  [ \"CAN\",\"USA\" ]  AND {Amount} IN 100.000000 TO 500.000000 AND {OrderDate} >= DATE (2005, "
        "1, 1)");
    EXPECT_EQ(Text(window, "selectionText"), formula);
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));
    const auto* view = window.findChild<QTableView*>(QStringLiteral("records"));
    const QVariant country = view->model()->data(view->model()->index(0, 1), Qt::EditRole);
    EXPECT_TRUE(country == QStringLiteral("USA") || country == QStringLiteral("CAN"));

    window.findChild<QAction*>(QStringLiteral("copyFormula"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), formula);
    window.findChild<QAction*>(QStringLiteral("copyWhere"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), window.Filter().where);
    // The copied WHERE text keeps its placeholders. The list of countries is one bound JSON array
    // that json_each unfolds, so the text has no placeholder for each country.
    EXPECT_TRUE(window.Filter().where.contains(QStringLiteral("json_each(?)")));
}

// A refused set of conditions must change nothing: the window reports it and goes on showing the
// rows of the last good set.
TEST_F(ViewerWindowTest, KeepsThePreviousFilterWhenAConditionCannotFilter)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    window.SetConditions(SampleConditions(*session));
    window.WaitUntilIdle();
    ASSERT_EQ(window.Refusal(), QString());
    // Copied before the refusal, since Filter() is read again afterwards for the comparison.
    const SqlFilter before = window.Filter();
    host::ScenarioRange expression;
    expression.field = u"Quantity";
    // Operation 18 carries a piece of formula, here " > 5", in place of a value; the window
    // refuses it as a formula expression.
    expression.operation = 18;
    expression.values = {u" > 5"};
    window.SetConditions({expression});
    window.WaitUntilIdle();
    EXPECT_TRUE(window.Refusal().contains(QStringLiteral("formula expression"))) << window.Refusal().toStdString();
    QMessageBox* message = OpenMessage();
    ASSERT_TRUE(message);
    // The message has to name the condition by its position, counted from 1, and by its field, so
    // that the user can find it in a longer list.
    EXPECT_TRUE(message->text().contains(QStringLiteral("condition 1 ({Quantity} is a formula expression)")))
        << message->text().toStdString();
    EXPECT_EQ(window.Filter().where, before.where);
    // 357 is the count of the conditions set first; neither the refused condition nor a fall back
    // to all 3,000 records is shown.
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));
}

// What the user does in the selection dialog, found as the next modal
// widget; its controls are named after their ids ("id1" OK, "id2" Cancel,
// "id4098" the operator list, "id4107" the first value box).
using DialogAnswer = std::function<void(QWidget& dialog)>;

// Arms the answer before the dialog exists. It has to be called before the key click that opens
// the dialog, because that click returns only after the dialog has closed; the timer fires inside
// the dialog's own event loop. The flag behind answered must stay valid until then.
void AnswerNextDialog(DialogAnswer answer, bool* answered)
{
    QTimer::singleShot(10, [answer, answered] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Nothing modal yet, or a message box in its place: try again in 10 ms with a new
        // single-shot timer.
        if (!dialog || !dialog->isVisible() || qobject_cast<QMessageBox*>(dialog)) {
            AnswerNextDialog(answer, answered);
            return;
        }
        *answered = true;
        answer(*dialog);
    });
}

// Finds a control by both type and name. It throws when there is none, so a renamed or replaced
// control fails with its name in the message instead of through a null pointer.
template <class T>
T& Named(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        throw std::logic_error(std::string("the dialog has no ") + name);
    return *widget;
}

void TypeFirstValue(QWidget& dialog, const QString& text)
{
    auto& box = Named<QComboBox>(dialog, "id4107");
    box.setFocus(Qt::MouseFocusReason);
    // Selects the text already in the box, so that typing replaces it: "USA" becomes "CAN" and not
    // "USACAN".
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
}

void Click(QWidget& dialog, const char* button)
{
    QTest::mouseClick(&Named<QPushButton>(dialog, button), Qt::LeftButton);
}

// First checks the action's text and shortcut on a window that is never shown, then runs the
// dialog three times, each time from a new session filtered to the USA.
TEST_F(ViewerWindowTest, CtrlRRunsTheSelectionDialog)
{
    {
        const std::unique_ptr<ViewSession> session = OpenSample();
        const ViewerWindow window(*session);
        const auto* action = window.findChild<QAction*>(QStringLiteral("selectRecords"));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromUtf8("&Select Records…"));
        EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    }
    const struct {
        const char* label;
        DialogAnswer answer;
        const char* formula;
        const char* count;
    } cases[] = {
        {"another value, OK",
         [](QWidget& dialog) {
             TypeFirstValue(dialog, QStringLiteral("CAN"));
             Click(dialog, "id1");
         },
         "{Country} = \"CAN\"", "450 of 3,000 records"},
        {"the next operator, OK",
         [](QWidget& dialog) {
             auto& operators = Named<QComboBox>(dialog, "id4098");
             operators.setFocus(Qt::TabFocusReason);
             // One step down the operator list, from "is equal to" to its opposite. That keeps
             // every record but the 240 from Mexico: 3,000 - 240 = 2,760.
             QTest::keyClick(&operators, Qt::Key_Down);
             TypeFirstValue(dialog, QStringLiteral("MEX"));
             Click(dialog, "id1");
         },
         "{Country} <> \"MEX\"", "2,760 of 3,000 records"},
        {"another value, Cancel",
         [](QWidget& dialog) {
             TypeFirstValue(dialog, QStringLiteral("CAN"));
             // A value was typed before Cancel, so the case shows that the edit is dropped and the
             // old condition with its 900 records stays.
             Click(dialog, "id2");
         },
         "{Country} = \"USA\"", "900 of 3,000 records"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        const std::unique_ptr<ViewSession> session = OpenSample();
        ViewerWindow window(*session);
        // Each case starts from {Country} = "USA"; the expected formula and count can only differ
        // from that through the dialog.
        ASSERT_NO_FATAL_FAILURE(ShowUsaOrders(window));
        bool answered = false;
        AnswerNextDialog(test.answer, &answered);
        // Blocks until the dialog has been answered and closed, which is why the flag can be
        // checked on the very next line.
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(answered);
        window.WaitUntilIdle();
        EXPECT_EQ(OpenMessage(), nullptr);
        EXPECT_EQ(Text(window, "selectionText"), QString::fromUtf8(test.formula));
        EXPECT_EQ(Text(window, "recordCount"), QString::fromUtf8(test.count));
    }
}

// One action stands behind the tool bar button, the menu entry and the shortcut; each way is tried
// on its own after the filter has been set again.
TEST_F(ViewerWindowTest, ShowAllRecordsClearsTheConditionsFromTheToolBarTheMenuAndTheKeys)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* action = window.findChild<QAction*>(QStringLiteral("showAllRecords"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    const auto* toolBar = window.findChild<QToolBar*>(QStringLiteral("recordsToolBar"));
    // The ways are stored as functions so that the loop can repeat the same preparation and the
    // same checks around each of them.
    const std::function<void()> ways[] = {
        [&] { QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier); },
        [&] { QTest::mouseClick(toolBar->widgetForAction(action), Qt::LeftButton); },
        [&] {
            // The menu is not opened here: it is enough that it holds this very action and that
            // the action works when triggered.
            EXPECT_TRUE(MenuNamed(window, "Records").actions().contains(action));
            action->trigger();
        },
    };
    for (const auto& showAll : ways) {
        window.SetConditions(SampleConditions(*session));
        window.WaitUntilIdle();
        ASSERT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));
        showAll();
        window.WaitUntilIdle();
        EXPECT_EQ(Text(window, "selectionText"), QStringLiteral("All records"));
        EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("3,000 of 3,000 records"));
        EXPECT_EQ(window.Filter().where, QString());
        // With no condition the window's formula is empty; "All records" is only what the label
        // shows in its place.
        EXPECT_EQ(window.SelectionText(), QString());
    }
}

// Walks through the menu bar, so an action added later is checked without a change here.
TEST_F(ViewerWindowTest, EveryMenuActionHasItsOwnShortcut)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    QStringList menus;
    QList<QKeySequence> seen;
    for (const QAction* entry : window.menuBar()->actions()) {
        const QMenu* menu = entry->menu();
        menus << menu->title().remove(QLatin1Char('&'));
        for (const QAction* action : menu->actions()) {
            // A submenu (the recent selections) is opened, not run.
            if (action->isSeparator() || action->menu())
                continue;
            SCOPED_TRACE(action->text().toStdString());
            EXPECT_FALSE(action->shortcut().isEmpty());
            // Qt runs neither action when two enabled ones share a shortcut in the same window, so
            // a duplicate would disable both.
            EXPECT_FALSE(seen.contains(action->shortcut()));
            seen << action->shortcut();
        }
    }
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Records"), QStringLiteral("Help")}));
    // A menu shows each shortcut beside its action.
    QMenu& help = MenuNamed(window, "Help");
    help.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    // The menu must be wider than the longest text and its key together, which it can only be if
    // the shortcut is drawn beside the text.
    EXPECT_GT(help.sizeHint().width(), help.fontMetrics().horizontalAdvance(QStringLiteral("About Quarrin Viewer")) +
                                           help.fontMetrics().horizontalAdvance(QStringLiteral("F1")));
    help.close();
}

// By default a QTableView uses Tab to go to the next cell, which would trap a keyboard user among
// 3,000 rows. Here the arrows move between cells and Tab leaves the table.
TEST_F(ViewerWindowTest, TabLeavesTheTable)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.WaitUntilIdle();
    QTableView& view = RecordsOf(window);
    view.setFocus(Qt::TabFocusReason);
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.currentIndex().column(), 1);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_FALSE(view.hasFocus());
    EXPECT_EQ(view.currentIndex().column(), 1);  // Tab moved no cell
    // Sent to whichever widget got the focus from Tab, so the test does not fix what comes after
    // the table, only that the way back leads to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view.hasFocus());
}

// The size asked for does not fit, so the window has to reduce it when it is shown. The frame
// counts too, since a title bar off the screen could not be reached.
TEST_F(ViewerWindowTest, OpensWithinTheScreen)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.resize(1600, 1000);  // larger than the tests' screen, as quarrin view asks at a large scale
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
}

// Both help boxes leave the window usable: the key click returns while the box is still open, and
// it is then found as a child of the window.
TEST_F(ViewerWindowTest, HelpTellsTheVersionTheModuleAndTheShortcuts)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    auto* about = window.findChild<QMessageBox*>(QStringLiteral("aboutViewer"));
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->text().contains(QStringLiteral(MOVREL_VERSION_TEXT))) << about->text().toStdString();
    // Only the file name of the module is looked for, so the test does not depend on the folder it
    // was built in.
    EXPECT_TRUE(about->text().contains(QFileInfo(QStringLiteral(MOVREL_MODULE_FILE)).fileName()))
        << about->text().toStdString();
    EXPECT_TRUE(about->text().contains(QStringLiteral("0x0409"))) << about->text().toStdString();
    about->close();
    QTest::keyClick(&window, Qt::Key_F1, Qt::ControlModifier);
    auto* shortcuts = window.findChild<QMessageBox*>(QStringLiteral("keyboardShortcutsView"));
    ASSERT_TRUE(shortcuts);
    // The list must give the keys and the action's name without its & mark.
    EXPECT_TRUE(shortcuts->text().contains(QStringLiteral("Ctrl+Shift+R"))) << shortcuts->text().toStdString();
    EXPECT_TRUE(shortcuts->text().contains(QStringLiteral("Show All Records")));
    shortcuts->close();
}

// Goes from the sample to a second file by the dialog, then to another table by the chooser, and
// last to a file that is refused; after each step the title tells what is shown.
TEST_F(ViewerWindowTest, OpensAnotherDatabaseFromTheFileDialogAndAnotherTableFromTheChooser)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        Execute(connection,
                {QStringLiteral("CREATE TABLE alpha (a INTEGER)"),
                 QStringLiteral("INSERT INTO alpha VALUES (1), (2), (3)"), QStringLiteral("CREATE TABLE beta (b TEXT)"),
                 QStringLiteral("INSERT INTO beta VALUES ('x'), ('y')")});
    });
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.WaitUntilIdle();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("orders — orders.db — Quarrin Viewer"));
    bool answered = false;
    // The timer has to be set before the key click: it fires once the file dialog runs its own
    // event loop, while the click is still waiting for the dialog to close.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->selectFile(file.Path());
        answered = true;
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(answered);
    window.WaitUntilIdle();
    // No table was named, so the first one, alpha, is shown.
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("alpha — test.db — Quarrin Viewer"));
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("3 of 3 records"));
    auto* chooser = window.findChild<QComboBox*>(QStringLiteral("tableChooser"));
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->itemText(1), QStringLiteral("beta"));
    chooser->setFocus(Qt::TabFocusReason);
    // One key press down the chooser picks beta and switches the table at once, with nothing to
    // confirm.
    QTest::keyClick(chooser, Qt::Key_Down);
    window.WaitUntilIdle();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("beta — test.db — Quarrin Viewer"));
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("2 of 2 records"));
    EXPECT_EQ(RecordsOf(window).model()->headerData(0, Qt::Horizontal, Qt::DisplayRole), QStringLiteral("b"));
    // A file that is no database leaves the table shown.
    QTemporaryDir folder;
    QFile junk(folder.filePath(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no database here");
    junk.close();
    // SQLite reads a file only when it is first queried, so a successful open of the connection
    // does not yet prove that this is a database.
    EXPECT_FALSE(window.OpenDatabase(junk.fileName()));
    EXPECT_NE(OpenMessage(), nullptr);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("beta — test.db — Quarrin Viewer"));
}

// Answers the file dialog the next action opens with path.
void AnswerFileDialog(const QString& path, bool* answered)
{
    // Like AnswerNextDialog, this is armed before the action that opens the dialog and arms itself
    // again until a file dialog is the modal widget. The path is captured by value because the
    // timer runs after this function has returned.
    QTimer::singleShot(0, [path, answered] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerFileDialog(path, answered);
            return;
        }
        dialog->selectFile(path);
        *answered = true;
        static_cast<QDialog*>(dialog)->accept();
    });
}

// A saved selection must give back exactly the same filter, first through the open dialog and then
// through the list of recent files.
TEST_F(ViewerWindowTest, SavesASelectionAndOpensItAgain)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SetConditions(SampleConditions(*session));
    window.WaitUntilIdle();
    ASSERT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));
    // Formula and filter are kept from before the saving, to be compared with what the reopened
    // file produces.
    const QString formula = window.SelectionText();
    const SqlFilter filter = window.Filter();
    auto* save = window.findChild<QAction*>(QStringLiteral("saveSelection"));
    auto* open = window.findChild<QAction*>(QStringLiteral("openSelection"));
    ASSERT_TRUE(save && open);
    EXPECT_TRUE(MenuNamed(window, "File").actions().contains(save));
    EXPECT_TRUE(MenuNamed(window, "File").actions().contains(open));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("usa-and-canada.json"));
    bool answered = false;
    AnswerFileDialog(path, &answered);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    EXPECT_EQ(OpenMessage(), nullptr);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray json = saved.readAll();
    EXPECT_TRUE(json.contains("\"formula\""));
    EXPECT_TRUE(json.contains("\"Country\""));
    // Saving alone already puts the file at the head of the recent ones, under its absolute path.
    EXPECT_EQ(window.RecentSelectionFiles().value(0), QFileInfo(path).absoluteFilePath());

    // Clears the filter in between; otherwise the 357 records at the end could simply be the ones
    // that never went away.
    window.ShowAllRecords();
    window.WaitUntilIdle();
    ASSERT_EQ(Text(window, "recordCount"), QStringLiteral("3,000 of 3,000 records"));

    // The window is active again once the save dialog has gone.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The flag is still true from the save dialog and would hide that the open dialog never came.
    answered = false;
    AnswerFileDialog(path, &answered);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    window.WaitUntilIdle();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_EQ(window.Refusal(), QString());
    EXPECT_EQ(window.SelectionText(), formula);
    EXPECT_EQ(window.Filter().where, filter.where);
    // Comparing the WHERE text alone would miss a lost value, since the values are bound
    // separately from it.
    EXPECT_EQ(window.Filter().parameters, filter.parameters);
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));

    // The file is under Recent Selections, and opens from there.
    window.ShowAllRecords();
    window.WaitUntilIdle();
    auto* recent = window.findChild<QMenu*>(QStringLiteral("recentSelections"));
    ASSERT_TRUE(recent);
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().front()->data().toString(), QFileInfo(path).absoluteFilePath());
    // Opening from the recent list asks for no file, so no dialog answer is armed this time.
    recent->actions().front()->trigger();
    window.WaitUntilIdle();
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));
}

// A selection file is taken as a whole or not at all. Applying the part that fits would show rows
// for conditions the user never chose.
TEST_F(ViewerWindowTest, RefusesASelectionFileThatDoesNotFitTheTableWhole)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    // Starts from the USA filter so that a half-applied file would be seen: its good range,
    // Canada, would give 450 records in place of 900.
    ASSERT_NO_FATAL_FAILURE(ShowUsaOrders(window));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("other-table.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A good range, then one of a column this table lacks.
    file.write(R"({"ranges": [{"field": "Country", "operation": 2, "values": ["CAN"]},
                              {"field": "Planet", "operation": 2, "values": ["Mars"]}]})");
    file.close();
    bool answered = false;
    AnswerFileDialog(path, &answered);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    window.WaitUntilIdle();
    QMessageBox* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    // The message names both the column that is missing and the file, as either may be the user's
    // mistake.
    EXPECT_TRUE(message->text().contains(QStringLiteral("Planet"))) << message->text().toStdString();
    EXPECT_TRUE(message->text().contains(QStringLiteral("other-table.json"))) << message->text().toStdString();
    // Nothing of it applies: not even its good range.
    EXPECT_EQ(window.SelectionText(), QStringLiteral("{Country} = \"USA\""));
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("900 of 3,000 records"));
}

// The file has to follow the window in two ways: only the filtered rows, and in the order of the
// sort. The two are checked separately, as equal amounts leave their order open.
TEST_F(ViewerWindowTest, ExportsTheSelectedRowsInTheirSortAsCsv)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SetConditions(SampleConditions(*session));
    window.WaitUntilIdle();
    ASSERT_EQ(Text(window, "recordCount"), QStringLiteral("357 of 3,000 records"));
    // Sorted by Amount, descending (two clicks on its header).
    QTableView& view = RecordsOf(window);
    // Looked up by name, and used below both as the header section and as the field number in the
    // exported lines.
    const int amount = session->Description().columnNames.indexOf(QStringLiteral("Amount"));
    ASSERT_GE(amount, 0);
    QHeaderView* header = view.horizontalHeader();
    // The middle of the Amount header in the viewport's own coordinates; a click near the edge
    // would take hold of the resize handle instead.
    const QPoint middle(header->sectionViewportPosition(amount) + header->sectionSize(amount) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    // The first click sorts upwards, the second turns the order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    window.WaitUntilIdle();
    ASSERT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("orders.csv"));
    bool answered = false;
    AnswerFileDialog(csv, &answered);
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(answered);
    EXPECT_EQ(OpenMessage(), nullptr);
    // Read back with Python, a CSV reader independent of the code that wrote the file.
    const TextRows read = ReadCsvWithPython(csv);
    // The header line and 357 rows. The first amount is therefore at index 1, and the first pair
    // to compare has its second member at index 2.
    ASSERT_EQ(read.size(), 358u);
    EXPECT_EQ(read.front(), session->Description().columnNames);
    // In the order shown: the amounts fall.
    for (std::size_t i = 2; i < read.size(); ++i)
        EXPECT_GE(read[i - 1][amount].toDouble(), read[i][amount].toDouble()) << "line " << i;

    // The same rows as the database gives for the filter.
    TextRows expected;
    {
        // The session's connection knows the functions the filter calls.
        QSqlQuery query(session->Database().Connection());
        // The WHERE text goes into the statement as it is; its question marks are then filled in
        // the order in which the filter lists its parameters.
        ASSERT_TRUE(query.prepare(QStringLiteral("SELECT * FROM orders WHERE ") + window.Filter().where));
        for (const QVariant& parameter : window.Filter().parameters)
            query.addBindValue(parameter);
        ASSERT_TRUE(query.exec());
        expected = PlainRows(query);
    }
    // Drops the header line. Both sides are sorted before the comparison, because the query has no
    // ORDER BY and the order of the file has been checked already.
    TextRows body(read.begin() + 1, read.end());
    std::sort(body.begin(), body.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(body, expected);
}

// Copies first the rows of the selection and then the statement behind the whole view, with the
// values written into it.
TEST_F(ViewerWindowTest, CtrlCCopiesTheSelectedRowsAndCopySqlWithValuesTheStatement)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    ASSERT_NO_FATAL_FAILURE(ShowUsaOrders(window));
    QTableView& view = RecordsOf(window);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view.visualRect(view.model()->index(2, 0)).center());
    ASSERT_EQ(view.selectionModel()->selectedRows().size(), 3);
    view.setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header and three rows. Empty parts are skipped in the split because the text ends with a
    // line break.
    ASSERT_EQ(lines.size(), 4) << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines[0], session->Description().columnNames.join(QLatin1Char('\t')));
    const int country = session->Description().columnNames.indexOf(QStringLiteral("Country"));
    for (int row = 0; row < 3; ++row) {
        const QStringList fields = lines[row + 1].split(QLatin1Char('\t'));
        // A tab or a line break inside a value would change the number of fields, so this also
        // guards the lookups by index below.
        ASSERT_EQ(fields.size(), session->Description().columnNames.size());
        EXPECT_EQ(fields[country], QStringLiteral("USA"));
        // Compares with the model's own row, which shows that the rows copied are the ones clicked
        // and not just any from the USA.
        EXPECT_EQ(fields[0], PlainValueText(ModelOf(window).RowValues(row)->value(0)));
    }

    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    const QString statement = QApplication::clipboard()->text();
    EXPECT_TRUE(statement.startsWith(QStringLiteral("SELECT"))) << statement.toStdString();
    // Looked for without regard to case, so the check holds whether the statement has the value as
    // typed or in lower case.
    EXPECT_TRUE(statement.contains(QStringLiteral("'usa'"), Qt::CaseInsensitive)) << statement.toStdString();
    // A question mark left over would mean a value that was not written in, and the statement
    // could not be run as copied.
    EXPECT_FALSE(statement.contains(QLatin1Char('?'))) << statement.toStdString();
}

// Checks menus, actions, the count and the status bar together, since translated texts and locale
// formats come from two different settings.
TEST_F(ViewerWindowTest, SpeaksTheUsersLanguage)
{
    const struct {
        const char* locale;
        QStringList menus;
        const char* showAll;
        const char* count;
        const char* saveSelection;
        const char* exportRows;
        const char* copied;
    } cases[] = {
        {"de_DE.UTF-8",
         {QStringLiteral("Datei"), QStringLiteral("Datensätze"), QStringLiteral("Hilfe")},
         "&Alle Datensätze anzeigen",
         "3.000 von 3.000 Datensätzen",
         "Auswahl &speichern…",
         "Zeilen e&xportieren…",
         "1 Datensatz kopiert"},
        {"fr_FR.UTF-8",
         {QStringLiteral("Fichier"), QStringLiteral("Enregistrements"), QStringLiteral("Aide")},
         "&Afficher tous les enregistrements",
         "3 000 sur 3 000 enregistrements",
         "&Enregistrer la sélection…",
         "E&xporter les lignes…",
         "1 enregistrement copié"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.locale);
        const platform::ScopedUserLocale formats(test.locale);
        // Installed before the window is built, so that its menus and labels take their texts from
        // it.
        const std::unique_ptr<QTranslator> translation = InstallViewerTranslation(QString::fromLatin1(test.locale));
        ASSERT_TRUE(translation);
        const std::unique_ptr<ViewSession> session = OpenSample();
        ViewerWindow window(*session);
        window.show();
        window.WaitUntilIdle();
        QStringList menus;
        for (const QAction* entry : window.menuBar()->actions())
            menus << entry->menu()->title().remove(QLatin1Char('&'));
        EXPECT_EQ(menus, test.menus);
        EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("showAllRecords"))->text(),
                  QString::fromUtf8(test.showAll));
        EXPECT_EQ(Text(window, "recordCount"), QString::fromUtf8(test.count));
        EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("saveSelection"))->text(),
                  QString::fromUtf8(test.saveSelection));
        EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("exportRows"))->text(), QString::fromUtf8(test.exportRows));
        // The names of the table and the file lead the title in every language; what follows them
        // is left out of the comparison.
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("orders — orders.db — ")));
        QTableView& view = RecordsOf(window);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // One row was clicked, so the singular is expected; a translation without plural forms
        // would fail here.
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromUtf8(test.copied));
        // The translator is taken out before the next case, which must find none but its own.
        QCoreApplication::removeTranslator(translation.get());
    }
    // No translation for a language the viewer does not have: English stays.
    EXPECT_EQ(InstallViewerTranslation(QStringLiteral("ja_JP.UTF-8")), nullptr);
}

// Sorts a filtered table by clicks on the header and reads the values rather than the texts, so
// the same checks hold for both languages.
TEST_F(ViewerWindowTest, SortsTheFilteredRowsByAHeaderClick)
{
    for (const char* language : {"en_US", "de_DE"}) {
        SCOPED_TRACE(language);
        const platform::ScopedUserLocale formats(language);
        const std::unique_ptr<QTranslator> translation = InstallViewerTranslation(QString::fromLatin1(language));
        const std::unique_ptr<ViewSession> session = OpenSample();
        ViewerWindow window(*session);
        window.resize(1060, 420);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.SetConditions(SampleConditions(*session));
        window.WaitUntilIdle();
        const int amount = static_cast<int>(session->Description().columnNames.indexOf(QStringLiteral("Amount")));
        ClickHeader(window, amount);
        ClickHeader(window, amount);
        // Waiting comes after both clicks, so the second click may arrive while the first sort is
        // still being read.
        window.WaitUntilIdle();
        const QHeaderView& header = *RecordsOf(window).horizontalHeader();
        EXPECT_EQ(header.sortIndicatorSection(), amount);
        EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
        const QAbstractItemModel& model = *RecordsOf(window).model();
        ASSERT_EQ(model.rowCount(), 357);
        // The filter holds and the amounts fall from the top.
        double previous = 500;
        // The top of the list, a row further down and the very last one, 356 of 0 to 356. The
        // bounds 500 and 100 are those of the Amount condition.
        for (int row : {0, 1, 2, 100, 356}) {
            // Rows out of sight are not loaded yet. Asking for one starts the read, and its value
            // is invalid until the page has come in.
            ASSERT_TRUE(WaitFor([&] { return model.data(model.index(row, amount), Qt::EditRole).isValid(); }));
            const double value = model.data(model.index(row, amount), Qt::EditRole).toDouble();
            EXPECT_LE(value, previous) << row;
            EXPECT_GE(value, 100);
            previous = value;
        }
        window.WaitUntilIdle();
        if (const QByteArray folder = qgetenv("VIEWER_SCREENSHOT_DIR"); !folder.isEmpty())
            window.grab().save(QString::fromLocal8Bit(folder) +
                               QStringLiteral("/viewer-sorted-%1.png").arg(QLatin1String(language).left(2)));
        // Null when no translation was installed; the English case may run without one.
        if (translation)
            QCoreApplication::removeTranslator(translation.get());
    }
}

// "is one of" values on field, as the control gives them back.
host::ScenarioRange OneOf(const char16_t* field, const QStringList& values)
{
    host::ScenarioRange range;
    range.field = field;
    // The values are texts even for a numeric column; the order ids below go in as "10001",
    // "10002" and so on.
    range.operation = vqSelectOneOf;
    for (const QString& value : values)
        range.values.push_back(value.toStdU16String());
    return range;
}

// A long formula must not push the window wider or squeeze the table out: the line shortens what
// it draws but keeps the whole text for the tooltip, the dialog and the clipboard.
TEST_F(ViewerWindowTest, LongSelectionKeepsTheWindowsSizeAndTakesThreeLinesAtMost)
{
    QStringList orders;
    // The ids run from 10001 to 10600, at least 3,000 characters without a space, so a label that
    // breaks lines at spaces alone would demand all of that as its width.
    for (int i = 0; i < 600; ++i)
        orders << QString::number(10001 + i);
    QStringList customers;
    for (int i = 0; i < 40; ++i)
        customers << QStringLiteral("Customer number %1").arg(i);
    const struct {
        const char* label;
        host::ScenarioRange range;
    } cases[] = {{"600 order ids, no space", OneOf(u"OrderID", orders)}, {"40 names", OneOf(u"Customer", customers)}};
    const std::unique_ptr<ViewSession> session = OpenSample();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        ViewerWindow window(*session);
        window.resize(780, 560);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.SetConditions({test.range});
        window.WaitUntilIdle();
        ASSERT_EQ(window.Refusal(), QString());
        // Lets pending layout and resize events run, since the line's new height would otherwise
        // not be settled when it is measured.
        QApplication::processEvents();
        const QString formula = window.SelectionText();
        // Makes sure that the text really is too long for three lines at this width, or the checks
        // below would prove nothing.
        ASSERT_GT(formula.size(), 800);

        EXPECT_EQ(window.size(), QSize(780, 560));
        // The minimum size matters beside the actual one: were it larger than the window, the next
        // layout would force the window to grow.
        EXPECT_LT(window.minimumSizeHint().width(), 780);
        EXPECT_LT(window.minimumSizeHint().height(), 600);
        const auto* line = window.findChild<SelectionLine*>(QStringLiteral("selectionText"));
        ASSERT_TRUE(line);
        // Asks for the lines as they are broken at the current width. Both cases overflow, so
        // exactly the maximum is used and the last line ends in an ellipsis.
        const QStringList lines = line->LinesAt(line->contentsRect().width());
        ASSERT_EQ(lines.size(), SelectionLine::kMostLines);
        EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
        EXPECT_LE(line->height(), SelectionLine::kMostLines * line->fontMetrics().lineSpacing() +
                                      line->contentsMargins().top() + line->contentsMargins().bottom());
        const auto* view = window.findChild<QTableView*>(QStringLiteral("records"));
        // At least twelve rows of the table remain in view under the selection.
        EXPECT_GE(view->viewport()->height() / view->verticalHeader()->defaultSectionSize(), 12);
        // The label's text stays the full formula although less is drawn, so code that reads
        // text() is not handed the shortened form.
        EXPECT_EQ(line->text(), formula);
        EXPECT_EQ(line->toolTip(), formula);
        if (const QByteArray folder = qgetenv("VIEWER_SCREENSHOT_DIR"); !folder.isEmpty())
            window.grab().save(QString::fromLocal8Bit(folder) +
                               QStringLiteral("/viewer-long-selection-%1.png")
                                   .arg(QLatin1String(test.range.field == u"OrderID" ? "ids" : "names")));

        // The whole text to read and to copy.
        window.findChild<QAction*>(QStringLiteral("showSelection"))->trigger();
        auto* shown = window.findChild<QDialog*>(QStringLiteral("selectionView"));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->findChild<QPlainTextEdit*>(QStringLiteral("selectionFullText"))->toPlainText(), formula);
        // Emptied so that the button, and not an earlier copy, is what puts the formula there.
        QApplication::clipboard()->clear();
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("copySelection")), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), formula);
        shown->close();
    }
}

// The other side of the long case: where everything fits, the line takes the height of one text
// line and leaves out a tooltip that would only repeat it.
TEST_F(ViewerWindowTest, ShortSelectionTakesOneLineWithoutTooltip)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    ViewerWindow window(*session);
    window.resize(960, 600);
    window.show();
    window.SetConditions({OneOf(u"Country", {QStringLiteral("USA")})});
    window.WaitUntilIdle();
    QApplication::processEvents();
    const auto* line = window.findChild<SelectionLine*>(QStringLiteral("selectionText"));
    EXPECT_EQ(line->LinesAt(line->contentsRect().width()), QStringList{window.SelectionText()});
    EXPECT_EQ(line->height(),
              line->fontMetrics().lineSpacing() + line->contentsMargins().top() + line->contentsMargins().bottom());
    EXPECT_EQ(line->toolTip(), QString());
}

// Luminance of a colour as the contrast ratio of the WCAG counts it.
double Luminance(const QColor& colour)
{
    // Turns a stored sRGB channel, 0 to 1, into linear light; very dark values follow a straight
    // line, the others a power curve.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The three weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the two colours does not matter. Black on white gives 1.05 / 0.05 = 21, the highest
// value, and two equal colours give 1, the lowest.
double Contrast(const QColor& a, const QColor& b)
{
    const double high = std::max(Luminance(a), Luminance(b));
    const double low = std::min(Luminance(a), Luminance(b));
    return (high + 0.05) / (low + 0.05);
}

// Fixed colours, so that the dark case does not depend on the desktop the tests run on. Window and
// Base differ, as the selection line stands on one and the table on the other.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
}

TEST_F(ViewerWindowTest, SelectionLineReadsInLightAndDarkPalettes)
{
    const std::unique_ptr<ViewSession> session = OpenSample();
    // The palette belongs to the whole application and is put back at the end, as later tests
    // would otherwise run in the dark one.
    const QPalette previous = QApplication::palette();
    // Fusion draws from the palette; a native style may use colours of its own and ignore the one
    // under test.
    QApplication::setStyle(QStringLiteral("Fusion"));
    for (const auto& [name, palette] :
         {std::pair{"light", QApplication::style()->standardPalette()}, std::pair{"dark", DarkPalette()}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        ViewerWindow window(*session);
        window.resize(960, 600);
        window.show();
        window.SetConditions(SampleConditions(*session));
        window.WaitUntilIdle();
        const QImage image = window.grab().toImage();
        // The PNGs to look at, when asked for.
        if (const QByteArray folder = qgetenv("VIEWER_SCREENSHOT_DIR"); !folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/viewer-%1.png").arg(QLatin1String(name)));
        const auto* line = window.findChild<QLabel*>(QStringLiteral("selectionText"));
        const QRect area(line->mapTo(&window, QPoint(0, 0)), line->size());
        // The darkest and the lightest pixel of the line: its text and its background.
        QColor darkest = Qt::white;
        // Both start at the opposite end, so that the pixels of the line replace them.
        QColor lightest = Qt::black;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // The grabbed image counts device pixels, the loop window coordinates. At a scale
                // of 2 the image of the 960 wide window is 1,920 wide, and x = 10 reads column 20.
                const QColor pixel =
                    image.pixelColor(x * image.width() / window.width(), y * image.height() / window.height());
                if (Luminance(pixel) < Luminance(darkest))
                    darkest = pixel;
                if (Luminance(pixel) > Luminance(lightest))
                    lightest = pixel;
            }
        // Smoothed edges of the letters lie between text and background, so the two extremes stand
        // for the real pair of colours. A ratio of 7 is the stricter WCAG level for normal text.
        EXPECT_GE(Contrast(darkest, lightest), 7.0);
        EXPECT_GE(Contrast(palette.color(QPalette::WindowText), palette.color(QPalette::Window)), 7.0);
        // A NULL is greyed and still reads on the table's background.
        const QAbstractItemModel& model = *RecordsOf(window).model();
        const int shipped = static_cast<int>(session->Description().columnNames.indexOf(QStringLiteral("ShipDate")));
        int row = 0;
        // Looks for the first order without a ship date; the assertion after it makes sure that
        // one was found and the colour read is that of a NULL.
        while (row < model.rowCount() && !model.data(model.index(row, shipped), Qt::EditRole).isNull())
            ++row;
        ASSERT_LT(row, model.rowCount());
        const QColor grey = model.data(model.index(row, shipped), Qt::ForegroundRole).value<QBrush>().color();
        const QColor base = palette.color(QPalette::Base);
        // The grey may be partly transparent, so what the eye sees is its mix with the background:
        // with an alpha of 0.5, a channel of 1 over 0 gives 0.5.
        const auto mix = [&](float a, float b) { return a * grey.alphaF() + b * (1 - grey.alphaF()); };
        const QColor shown = QColor::fromRgbF(mix(grey.redF(), base.redF()), mix(grey.greenF(), base.greenF()),
                                              mix(grey.blueF(), base.blueF()));
        EXPECT_GE(Contrast(shown, base), 3.0);
        // The grey must stay weaker than ordinary text, or a NULL would look like the word NULL
        // typed in as a value.
        EXPECT_LT(Contrast(shown, base), Contrast(palette.color(QPalette::Text), base));
    }
    QApplication::setPalette(previous);
}

// Tens of thousands of rows in a table with a rowid, a table WITHOUT ROWID
// (found by its primary key) and a view (found by offset only).
class LargeTable : public ViewerWindowTest {
protected:
    static constexpr int kRows = 40000;

    // Hides the function of the same name in the base class, so the component would not be
    // registered without the call to it here. The file is filled once for the whole suite because
    // that takes time.
    static void SetUpTestSuite()
    {
        ViewerWindowTest::SetUpTestSuite();
        file = new TemporarySqliteFile;
        file->Write([](const QString& connection) {
            // big gets the ids 1 to 40,000, and keyed holds the same rows inserted from the last
            // to the first. endless pairs big with itself, 40,000 * 40,000 = 1.6 billion rows, so
            // a count of it cannot finish within a test.
            Execute(connection,
                    {QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name TEXT)"),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO big SELECT i, 'name ' || i FROM n")
                         .arg(kRows),
                     QStringLiteral("CREATE TABLE keyed (id INTEGER, name TEXT, PRIMARY KEY (id)) WITHOUT ROWID"),
                     QStringLiteral("INSERT INTO keyed SELECT id, name FROM big ORDER BY id DESC"),
                     QStringLiteral("CREATE VIEW shown AS SELECT id, name FROM big"),
                     // Counting or measuring it takes longer than any test.
                     QStringLiteral("CREATE VIEW endless AS SELECT a.id AS id, 'name ' || b.id AS name "
                                    "FROM big a, big b")});
        });
    }

    static void TearDownTestSuite()
    {
        delete file;
        // Set back to null so that a later use fails at once instead of reaching a deleted object.
        file = nullptr;
    }

    static std::unique_ptr<ViewSession> Open(const char* table)
    {
        return std::make_unique<ViewSession>(ViewerDatabase::Open(file->Path()), QString::fromLatin1(table), 5);
    }

    // check in a window over each kind of table.
    static void InEachWindow(const std::function<void(ViewerWindow& window)>& check)
    {
        // One table for each way to find a row again: by rowid, by primary key, and by offset
        // where there is no key. The trace names the table when a check fails.
        for (const char* table : {"big", "keyed", "shown"}) {
            SCOPED_TRACE(table);
            const std::unique_ptr<ViewSession> session = Open(table);
            ViewerWindow window(*session);
            window.resize(800, 500);
            window.show();
            // The window may still be reading at this point, so the check has to do its own
            // waiting.
            check(window);
        }
    }

    // A pointer, so that the file is made in the suite's set-up and removed in its tear-down, not
    // when the program starts and ends.
    static TemporarySqliteFile* file;
};

TemporarySqliteFile* LargeTable::file = nullptr;

// The key decides how distant rows are reached, so the tests below cover three different ways only
// as long as this one holds. The view has none.
TEST_F(LargeTable, KnowsEachTablesKey)
{
    const struct {
        const char* table;
        QStringList key;
    } cases[] = {{"big", {QStringLiteral("rowid")}}, {"keyed", {QStringLiteral("\"id\"")}}, {"shown", {}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.table);
        EXPECT_EQ(Open(test.table)->Order().key, test.key);
    }
}

// The last row lies far beyond the pages read at first, so the jump has to fetch its page
// directly.
TEST_F(LargeTable, CtrlEndReachesTheLastRowAtOnce)
{
    InEachWindow([](ViewerWindow& window) { ExpectCtrlEndReachesTheLastRow(window, kRows); });
}

// A drag passes many positions on its way; the rows where it stops must be the ones shown.
TEST_F(LargeTable, ScrollBarDraggedToTheMiddleShowsItsRows)
{
    InEachWindow([](ViewerWindow& window) { ExpectScrollBarDragReachesTheMiddle(window, kRows); });
}

// Sorting has to cover all 40,000 rows, while the model holds a few pages, so it cannot be done on
// the loaded rows.
TEST_F(LargeTable, HeaderClicksSortByTheDatabase)
{
    InEachWindow([](ViewerWindow& window) { ExpectHeaderClicksSortByTheDatabase(window, kRows); });
}

// The last row must be that of the filtered rows: with the count of the whole table, Ctrl+End
// would land 10,000 rows too far.
TEST_F(LargeTable, FilteredRowsReachTheirLastOne)
{
    const std::unique_ptr<ViewSession> session = Open("big");
    ViewerWindow window(*session);
    window.show();
    host::ScenarioRange below;
    below.field = u"id";
    below.operation = 4;  // is less than
    // The limit itself is left out, so the ids 1 to 30,000 remain.
    below.values = {u"30001"};
    window.SetConditions({below});
    window.WaitUntilIdle();
    ASSERT_EQ(window.Refusal(), QString());
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("30,000 of 40,000 records"));
    ExpectCtrlEndReachesTheLastRow(window, 30000);
}

// Keeps the worker busy with work that cannot end by itself, then shows that the window still
// handles events and that Cancel ends both the count and the measuring.
TEST_F(LargeTable, MeasuresInTheWorkerWhileTheWindowRepaintsAndCancelStopsIt)
{
    const std::unique_ptr<ViewSession> session = Open("endless");
    ViewerWindow window(*session);
    window.resize(800, 500);
    window.show();
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cancelCount"));
    // The first rows come while the count goes on.
    ASSERT_TRUE(WaitFor([&] { return Shown(window, 0) == Expected(0); })) << Shown(window, 0).toStdString();
    ASSERT_TRUE(cancel->isVisible());
    // Measuring the view never ends before Cancel: no dialog can open.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    // The shortcut came back: the columns are measured in the worker.
    ASSERT_FALSE(session->Measured());
    int paints = 0;
    // Watches the events of the table's viewport and counts the paints; it returns false so that
    // each event still reaches the widget.
    struct PaintCounter : QObject {
        int* paints;
        explicit PaintCounter(int* count) : paints(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*paints;
            return false;
        }
    } counter(&paints);
    // Installed only now, so the paints of the first display are not counted and a later one must
    // come from the resize.
    RecordsOf(window).viewport()->installEventFilter(&counter);
    window.resize(640, 420);
    // The smaller width shows that the layout has run, the paint that the rows were drawn again;
    // neither could happen if the measuring held the window's thread.
    EXPECT_TRUE(WaitFor([&] { return RecordsOf(window).width() < 640 && paints > 0; }));
    // Still not measured, so the repaint took place during the measuring and not after it.
    EXPECT_FALSE(session->Measured());
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    window.WaitUntilIdle();
    // Cancel must also drop the wish to open the selection dialog, which was only waiting for the
    // measuring.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(session->Measured());
    EXPECT_FALSE(cancel->isVisible());
    // The question mark stands for the total: it was being counted too, and no count of this view
    // was ever finished.
    EXPECT_EQ(Text(window, "recordCount"), QStringLiteral("Count cancelled (of ? records)"));
}

// Starts each test with an idle window over 300,000 rows, already measured and counted, so that
// the only work to cancel is the query the test itself sets off.
class LongQueries : public ViewerWindowTest {
protected:
    void SetUp() override
    {
        file.Write([](const QString& connection) {
            Execute(connection,
                    {QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name TEXT)"),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                                    "INSERT INTO big SELECT i, printf('name %d', i) FROM n")});
        });
        session = std::make_unique<ViewSession>(ViewerDatabase::Open(file.Path()), QStringLiteral("big"), 0);
        // Measured here, so that the conditions are applied at once.
        session->Measure();
        window = std::make_unique<ViewerWindow>(*session);
        window->show();
        window->WaitUntilIdle();
        // This total is known from here on, which is why the messages after a cancelled count can
        // still name it.
        ASSERT_EQ(Text(*window, "recordCount"), QStringLiteral("300,000 of 300,000 records"));
        cancel = window->findChild<QPushButton*>(QStringLiteral("cancelCount"));
        ASSERT_TRUE(cancel);
    }

    // "is like" with many patterns that no row matches, each tried on every
    // row, and then lastPattern: a query that takes its time.
    static host::ScenarioRange SlowLike(const QString& lastPattern)
    {
        // The patterns "*0x*" to "*1999x*" all ask for an x, which no "name 123" contains. A row
        // is therefore tried against 2,000 patterns before lastPattern decides, about 600 million
        // tries for the table.
        host::ScenarioRange like;
        like.field = u"name";
        like.operation = 16;
        for (int i = 0; i < 2000; ++i)
            like.values.push_back(QStringLiteral("*%1x*").arg(i).toStdU16String());
        like.values.push_back(lastPattern.toStdU16String());
        return like;
    }

    // The order of these members is the order of their dependence: they are destroyed from the
    // last to the first, so the window goes before its session and the session before the file.
    TemporarySqliteFile file;
    std::unique_ptr<ViewSession> session;
    std::unique_ptr<ViewerWindow> window;
    QPushButton* cancel = nullptr;
};

TEST_F(LongQueries, CancelStopsALongCount)
{
    // Every row matches its last pattern: the first rows come at once, the count takes long.
    window->SetConditions({SlowLike(QStringLiteral("name*"))});
    // SetConditions returns while the count is still running; no WaitUntilIdle stands in between,
    // as it would wait for the end of the very work to be cancelled.
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_EQ(Text(*window, "recordCount"), QString::fromUtf8("Counting records…"));
    const auto* view = window->findChild<QTableView*>(QStringLiteral("records"));
    EXPECT_TRUE(WaitFor([&] { return view->model()->rowCount() > 0; }));
    // Rows are on the screen and the button is still there, so reading and counting go on
    // independently of each other.
    EXPECT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    window->WaitUntilIdle();
    EXPECT_FALSE(cancel->isVisible());
    // Only the number of matching rows is unknown; the size of the table was found in the set-up
    // and is still shown.
    EXPECT_EQ(Text(*window, "recordCount"), QStringLiteral("Count cancelled (of 300,000 records)"));
}

TEST_F(LongQueries, CancelStopsALongRead)
{
    // No row matches: reading the first page goes through the whole table.
    window->SetConditions({SlowLike(QStringLiteral("nobody"))});
    const auto* model =
        qobject_cast<const RecordModel*>(window->findChild<QTableView*>(QStringLiteral("records"))->model());
    // The first page is still being read, as the search for a first match has to try all rows.
    // This is the state that Cancel has to end here, beside the count.
    ASSERT_TRUE(model->Reading());
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    window->WaitUntilIdle();
    EXPECT_FALSE(model->Reading());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(Text(*window, "recordCount"), QStringLiteral("Count cancelled (of 300,000 records)"));
    // The cancelled read leaves an empty table, not rows of the view before the conditions were
    // set.
    EXPECT_EQ(model->rowCount(), 0);
}

}  // namespace
}  // namespace movrel::viewer::testing
