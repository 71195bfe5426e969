// Whether an X server completes a connection: its socket accepting is not
// enough, since a server may still refuse the client (no authorisation for
// this user) or never answer (stopped), and Qt's X11 platform ends the whole
// process when its connection fails. Asked before a QApplication is made.
#pragma once

#include <chrono>
#include <string>

namespace movrel::ui {

// Empty when the X server of display (a DISPLAY value; empty: DISPLAY
// itself) accepts this client within timeout, else why not, in words such
// as "the X server refused the connection". A server that never answers is
// left to its connection thread, which ends when the server does.
std::string X11HandshakeProblem(const std::string& display, std::chrono::milliseconds timeout);

}  // namespace movrel::ui
