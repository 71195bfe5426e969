// The screenshot run against a stand-in for the selection dialog that has
// the controls it looks for: the strip, "New..." and "&Browse Data..." that
// each open a modal window, and Cancel.
#include "host/DialogScreenshots.h"

#include "host/HostErrors.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace movrel::host {
namespace {

// Stands in for the dialog with real Qt buttons, found by the object names that DialogScreenshots
// defines. A click on an opener blocks in a nested exec() until someone closes the window, and the
// window has no button of its own, so the screenshot run has to close it.
class StandInDialog : public QDialog {
public:
    StandInDialog()
    {
        // The dialog and its two windows each have a size of their own, so the size of a picture
        // tells which window was taken.
        setFixedSize(400, 300);
        auto* strip = new QWidget(this);
        strip->setObjectName(DialogScreenshots::kTabStripName);
        AddOpener(DialogScreenshots::kNewButtonName, "New...", QSize(220, 160), 0);
        AddOpener(DialogScreenshots::kBrowseButtonName, "&Browse Data...", QSize(260, 180), 40);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(DialogScreenshots::kCancelButtonName);
        cancel->move(300, 260);
        // Counting here tells a press of Cancel from a plain reject(), which also ends the dialog
        // as Rejected.
        connect(cancel, &QPushButton::clicked, this, [this] {
            ++cancelled;
            reject();
        });
    }

    QPushButton* Button(const char* name) { return findChild<QPushButton*>(name); }

    std::map<std::string, int> opened;   // by button name
    // Filled only after exec() returns, so a window that is still open has no entry yet.
    std::map<std::string, int> answers;  // QDialog::DialogCode of each window
    int cancelled = 0;

private:
    void AddOpener(const char* name, const char* text, QSize size, int y)
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(name);
        button->move(300, y);
        // The lambda keeps the pointer, not the text, so name must outlive the dialog; the callers
        // pass constants of DialogScreenshots.
        connect(button, &QPushButton::clicked, this, [this, name, size] {
            ++opened[name];
            QDialog window(this);
            window.setFixedSize(size);
            answers[name] = window.exec();
        });
    }
};

// A missing or unreadable file gives a null QImage of size 0 x 0, which the tests use for "no
// picture".
QSize PictureSize(const QString& file)
{
    return QImage(file).size();
}

// What Finish reports; empty when it reports nothing.
std::string ProblemOf(const DialogScreenshots& screenshots)
{
    try {
        screenshots.Finish();
        return {};
    } catch (const ComponentError& error) {
        return error.what();
    }
}

TEST(DialogScreenshots, PicturesEachWindowAsked)
{
    struct Case {
        const char* name;
        bool selection, fields, browse;
    };
    const Case cases[] = {
        {"selection only", true, false, false},
        {"fields only", false, true, false},
        {"browse only", false, false, true},
        {"all three", true, true, true},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case keeps a picture of an earlier case from passing for one
        // of this case.
        QTemporaryDir directory;
        ScreenshotFiles files;
        // A path left empty means that this window is not asked for.
        if (c.selection)
            files.selection = directory.filePath("selection.png");
        if (c.fields)
            files.fields = directory.filePath("fields.png");
        if (c.browse)
            files.browse = directory.filePath("browse.png");
        StandInDialog dialog;
        DialogScreenshots screenshots(files);
        // Start comes before exec(), which blocks until the dialog closes; the run does its work
        // from within the dialog's event loop.
        screenshots.Start();
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << c.name;
        EXPECT_EQ(ProblemOf(screenshots), "") << c.name;
        EXPECT_EQ(dialog.cancelled, 1) << c.name << ": closed with its Cancel button";

        EXPECT_EQ(PictureSize(directory.filePath("selection.png")), c.selection ? QSize(400, 300) : QSize(0, 0))
            << c.name;
        EXPECT_EQ(PictureSize(directory.filePath("fields.png")), c.fields ? QSize(220, 160) : QSize(0, 0)) << c.name;
        EXPECT_EQ(PictureSize(directory.filePath("browse.png")), c.browse ? QSize(260, 180) : QSize(0, 0)) << c.name;
        // operator[] gives 0 for a button that was never clicked, so windows that were not asked
        // for are checked too.
        EXPECT_EQ(dialog.opened[DialogScreenshots::kNewButtonName], c.fields ? 1 : 0) << c.name;
        EXPECT_EQ(dialog.opened[DialogScreenshots::kBrowseButtonName], c.browse ? 1 : 0) << c.name;
        for (const auto& [button, answer] : dialog.answers)
            EXPECT_EQ(answer, QDialog::Rejected) << c.name << ": " << button << " cancelled";
    }
}

// The fields picture exists and the browse picture does not: a failure keeps what was taken before
// it and does not leave the dialog open.
TEST(DialogScreenshots, AWindowThatCannotBeOpenedIsReportedAndTheDialogStillCloses)
{
    QTemporaryDir directory;
    StandInDialog dialog;
    dialog.Button(DialogScreenshots::kBrowseButtonName)->setEnabled(false);
    DialogScreenshots screenshots(
        {directory.filePath("s.png"), directory.filePath("f.png"), directory.filePath("b.png")});
    screenshots.Start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(ProblemOf(screenshots),
              "screenshot: the Browse Data window cannot be opened: the selection dialog's button id4103 is disabled");
    EXPECT_EQ(PictureSize(directory.filePath("f.png")), QSize(220, 160)) << "the pictures before it were taken";
    EXPECT_FALSE(QFile::exists(directory.filePath("b.png")));
}

TEST(DialogScreenshots, AButtonThatOpensNoWindowIsReportedAtOnce)
{
    QTemporaryDir directory;
    StandInDialog dialog;
    QPushButton* browse = dialog.Button(DialogScreenshots::kBrowseButtonName);
    // Drops the click handler but leaves the button enabled, so the click goes through and nothing
    // opens. The run must notice this itself instead of waiting for a window that never comes.
    browse->disconnect();
    DialogScreenshots screenshots({{}, {}, directory.filePath("b.png")});
    screenshots.Start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(ProblemOf(screenshots), "screenshot: the Browse Data window did not open: its button opened no window");
    EXPECT_EQ(dialog.cancelled, 1);
}

TEST(DialogScreenshots, APictureThatCannotBeWrittenIsReported)
{
    QTemporaryDir directory;
    StandInDialog dialog;
    // The directory "missing" is never created, so saving fails although the dialog itself can be
    // pictured.
    const QString file = directory.filePath("missing/s.png");
    DialogScreenshots screenshots({file, {}, {}});
    screenshots.Start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(ProblemOf(screenshots), "screenshot: cannot write the picture " + file.toStdString());
}

// The reject is queued because a direct call before exec() would not end the loop that exec()
// starts later. Finish must then report the picture as not taken, although the dialog closed
// normally.
TEST(DialogScreenshots, ADialogClosedBeforeItsPicturesIsReported)
{
    QTemporaryDir directory;
    StandInDialog dialog;
    DialogScreenshots screenshots({directory.filePath("s.png"), {}, {}});
    screenshots.Start();
    // The user is quicker than the first tick.
    QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(ProblemOf(screenshots), "screenshot: the dialog ended while waiting for the selection dialog to open");
    EXPECT_FALSE(QFile::exists(directory.filePath("s.png")));
}

}  // namespace
}  // namespace movrel::host
