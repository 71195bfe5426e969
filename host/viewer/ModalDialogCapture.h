// Renders the first modal dialog that opens into a PNG and cancels it: how
// `--screenshot` shows the selection dialog without anybody at the screen.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace movrel::viewer {

class ModalDialogCapture : public QObject {
public:
    // Starts watching for the dialog; file is written when it has opened.
    explicit ModalDialogCapture(QString file);

    bool Written() const { return written_; }
    const QString& Problem() const { return problem_; }

private:
    void Look();

    QString file_;
    QTimer timer_;
    bool written_ = false;
    QString problem_;
};

}  // namespace movrel::viewer
