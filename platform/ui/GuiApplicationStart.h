// Making a QApplication on a window system without letting a failed
// connection end the process. A display checked before may still drop the
// connection Qt opens a moment later (a busy or ending X server); Qt then
// finds no platform and aborts with its plugin message. Asked for the
// window system with offscreen after it, Qt falls back instead, and the
// caller sees from the platform Qt took that the display was lost.
#pragma once

#include <csignal>
#include <string>

namespace movrel::ui {

class GuiApplicationStart {
public:
    // platforms: the list Qt would be given (QT_QPA_PLATFORM's or -platform's
    // value). Until Started(), Qt's warning that it could not connect is
    // kept instead of printed.
    explicit GuiApplicationStart(std::string platforms);
    ~GuiApplicationStart();
    GuiApplicationStart(const GuiApplicationStart&) = delete;
    GuiApplicationStart& operator=(const GuiApplicationStart&) = delete;

    // What to give Qt instead: the list with offscreen after it when its
    // first platform is a window system, else the list unchanged.
    const std::string& Request() const { return m_request; }

    // Once the QApplication is made: Qt's messages are printed again (and
    // SIGPIPE, ignored while Qt connects, has its old action back).
    void Started();

    // Once the QApplication is made: empty when Qt runs on the platform
    // asked for, else why not in one line ("DISPLAY=:5: the X server closed
    // the connection as the window system was opened (Qt: ...)").
    std::string Problem() const;

private:
    std::string m_wanted;  // the first platform's name, such as "xcb"
    std::string m_request;
    bool m_watching = false;
    struct sigaction m_previousPipeAction {};
};

}  // namespace movrel::ui
