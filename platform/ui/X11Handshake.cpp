#include "platform/ui/X11Handshake.h"

#include <xcb/xcb.h>

#include <future>
#include <memory>
#include <thread>

namespace movrel::ui {

std::string X11HandshakeProblem(const std::string& display, std::chrono::milliseconds timeout)
{
    // xcb_connect blocks until the server has answered the client's setup,
    // so it runs where a silent server can keep it without keeping the caller.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    std::thread([answer, display] {
        xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
        const int error = xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        answer->set_value(error);
    }).detach();
    if (result.wait_for(timeout) != std::future_status::ready)
        return "the X server did not answer within " + std::to_string((timeout.count() + 999) / 1000) + " s";
    switch (result.get()) {
    case 0:
        return {};
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "it is not an X display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the X server has no such screen";
    default:
        return "the X server cannot be reached or refused the connection (for instance, no authorisation for "
               "this user)";
    }
}

}  // namespace movrel::ui
