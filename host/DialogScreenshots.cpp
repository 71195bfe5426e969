#include "host/DialogScreenshots.h"

#include "host/HostErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QWidget>

#include <utility>

namespace movrel::host {
namespace {

constexpr int kTickMilliseconds = 50;
// A window that has not opened after this many ticks (30 seconds) never will.
constexpr int kTicksBeforeGivingUp = 600;

constexpr char kFieldsPicker[] = "the Fields picker";
constexpr char kBrowseData[] = "the Browse Data window";

void Dismiss(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

}  // namespace

DialogScreenshots::DialogScreenshots(ScreenshotFiles files) : files_(std::move(files))
{
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &DialogScreenshots::Tick);
    steps_.push_back({"the selection dialog to open", [this] { return FindSelectionDialog(); }});
    if (!files_.selection.isEmpty())
        steps_.push_back(
            {"the selection dialog's picture", [this] { return TakePicture(selection_, files_.selection); }});
    const auto openAndPicture = [this](const QString& file, const char* button, const std::string& window) {
        if (file.isEmpty())
            return;
        steps_.push_back({"the selection dialog to take the press of " + std::string(button) + " for " + window,
                          [this, button, window] { return PressButton(button, window); }});
        steps_.push_back({window + " to open", [this, file, window] { return PictureOfOpenedWindow(file, window); }});
    };
    openAndPicture(files_.fields, kNewButtonName, kFieldsPicker);
    openAndPicture(files_.browse, kBrowseButtonName, kBrowseData);
    steps_.push_back({"the windows to close", [this] { return CancelEverything(); }});
}

DialogScreenshots::~DialogScreenshots() = default;

void DialogScreenshots::Start()
{
    timer_.start();
}

void DialogScreenshots::Finish() const
{
    if (!problem_.empty())
        throw ComponentError("screenshot: " + problem_);
    if (step_ < steps_.size())
        throw ComponentError("screenshot: the dialog ended while waiting for " + steps_[step_].awaited);
}

void DialogScreenshots::Tick()
{
    if (step_ >= steps_.size()) {
        timer_.stop();
        return;
    }
    const std::size_t current = step_;
    const bool done = steps_[current].run();
    if (step_ != current)
        return;  // it failed and moved on to closing the windows
    if (done) {
        ++step_;
        ticksInStep_ = 0;
    } else if (++ticksInStep_ >= kTicksBeforeGivingUp) {
        Fail("gave up waiting for " + steps_[current].awaited);
    }
}

void DialogScreenshots::Fail(const std::string& problem)
{
    if (problem_.empty())
        problem_ = problem;
    // Whatever went wrong, the windows are closed so that Show returns; a
    // failure while closing them ends the run.
    const std::size_t closing = steps_.size() - 1;
    step_ = step_ < closing ? closing : steps_.size();
    ticksInStep_ = 0;
}

// A window is pictured from the tick after the one on which it was first
// seen visible, so that what its showing posted has run.
bool DialogScreenshots::Settled(QWidget* window)
{
    if (window == nullptr || !window->isVisible() || seen_ != window) {
        seen_ = window;
        return false;
    }
    seen_ = nullptr;
    return true;
}

bool DialogScreenshots::FindSelectionDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible() && dialog->findChild<QWidget*>(kTabStripName) != nullptr) {
            if (!Settled(dialog))
                return false;
            selection_ = dialog;
            return true;
        }
    }
    return false;
}

bool DialogScreenshots::TakePicture(QWidget* window, const QString& file)
{
    if (window == nullptr) {
        Fail("the window closed before its picture was taken");
        return false;
    }
    if (!window->grab().save(file, "PNG"))
        Fail("cannot write the picture " + file.toStdString());
    return true;
}

bool DialogScreenshots::PressButton(const char* buttonName, const std::string& window)
{
    if (selection_ == nullptr) {
        Fail("the selection dialog closed before " + window + " was opened");
        return false;
    }
    // Another window of the dialog may be up still (or again); its turn first.
    if (QApplication::activeModalWidget() != selection_)
        return false;
    auto* button = selection_->findChild<QAbstractButton*>(buttonName);
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
        Fail(window + " cannot be opened: the selection dialog's button " + buttonName +
             (button == nullptr ? " is missing" : " is disabled"));
        return false;
    }
    // Queued: the window it opens runs its own modal loop, and the ticks must
    // go on inside it. The press has returned only once that window closed,
    // or at once when it opened none.
    pressReturned_ = false;
    QMetaObject::invokeMethod(
        this,
        [this, pressed = QPointer<QAbstractButton>(button)] {
            if (pressed != nullptr)
                pressed->click();
            pressReturned_ = true;
        },
        Qt::QueuedConnection);
    return true;
}

bool DialogScreenshots::PictureOfOpenedWindow(const QString& file, const std::string& window)
{
    QWidget* opened = QApplication::activeModalWidget();
    if (selection_ == nullptr) {
        Fail("the selection dialog closed instead of opening " + window);
        return false;
    }
    if (opened == nullptr || opened == selection_) {
        if (pressReturned_)
            Fail(window + " did not open: its button opened no window");
        return false;
    }
    if (!Settled(opened))
        return false;
    TakePicture(opened, file);
    Dismiss(opened);
    return true;
}

bool DialogScreenshots::CancelEverything()
{
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr)
        return true;
    if (top != selection_) {
        // A window the dialog opened: closed first, one a tick.
        Dismiss(top);
        return false;
    }
    auto* cancel = selection_->findChild<QAbstractButton*>(kCancelButtonName);
    if (cancel != nullptr && cancel->isVisible() && cancel->isEnabled())
        cancel->click();
    else
        selection_->reject();
    return true;
}

}  // namespace movrel::host
