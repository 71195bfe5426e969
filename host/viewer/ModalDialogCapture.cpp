/*
 * Polls every 20 ms until a visible modal widget exists, saves its picture once and then dismisses
 * it.
 */
#include "host/viewer/ModalDialogCapture.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>

namespace movrel::viewer {

ModalDialogCapture::ModalDialogCapture(QString file) : file_(std::move(file))
{
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ModalDialogCapture::Look);
    timer_.start();
}

void ModalDialogCapture::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Stopped before processEvents, which could otherwise fire the timer again and enter Look a
    // second time.
    timer_.stop();
    // Painted as it shows right after opening.
    QApplication::processEvents();
    if (modal->grab().save(file_, "PNG"))
        written_ = true;
    else
        problem_ = QStringLiteral("cannot write %1").arg(file_);
    // A QDialog is rejected so that its opener sees a cancel.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

}  // namespace movrel::viewer
