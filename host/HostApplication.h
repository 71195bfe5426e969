// The QApplication of the host program and the viewer, made after the
// display check. When the window system that answered the check does not
// take Qt's own connection a moment later, the program ends with the same
// one-line message and exit status as for no display, instead of Qt's abort.
#pragma once

#include <QApplication>

#include <memory>

namespace movrel::host {

// argc must outlive the application. NoDisplayError (what is one line,
// starting "no display for the dialog" or for what says) when the window
// system dropped the connection.
std::unique_ptr<QApplication> OpenHostApplication(int& argc, char** argv, const char* what);

}  // namespace movrel::host
