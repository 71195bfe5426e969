// Whether anybody takes in what the program tells accessibility tools: a
// screen reader through Qt's platform bridge (AT-SPI on Linux), or a client
// in the process that installed QAccessible's update handler (a test tool,
// a recorder). Announcements are made only then, so that nothing is built
// for nobody.
#pragma once

namespace movrel::ui {

bool AccessibilityListens();

}  // namespace movrel::ui
