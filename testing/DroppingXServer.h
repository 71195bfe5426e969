// A real X server (Xvfb) behind a display of the test's own that lets
// clients through until one has completed the X handshake, then drops every
// later client as it connects: what a busy or ending server does to the
// connection a program opens a moment after its display check passed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace movrel::testing {

class DroppingXServer {
public:
    DroppingXServer()
    {
        if (::pipe2(m_stop, O_CLOEXEC) != 0) {
            m_problem = "pipe failed";
            return;
        }
        const int realDisplay = StartXvfb();
        if (realDisplay < 0)
            return;
        m_realSocket = "/tmp/.X11-unix/X" + std::to_string(realDisplay);
        if (!Listen())
            return;
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~DroppingXServer()
    {
        if (m_stop[1] >= 0 && ::write(m_stop[1], "x", 1) < 0)
            m_problem = "cannot stop";
        if (m_acceptor.joinable())
            m_acceptor.join();
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            for (std::thread& relay : m_relays)
                relay.join();
        }
        if (m_listener >= 0)
            ::close(m_listener);
        if (m_xvfb > 0) {
            ::kill(m_xvfb, SIGTERM);
            ::waitpid(m_xvfb, nullptr, 0);
        }
        for (int end : m_stop)
            if (end >= 0)
                ::close(end);
    }

    DroppingXServer(const DroppingXServer&) = delete;
    DroppingXServer& operator=(const DroppingXServer&) = delete;

    // The DISPLAY value of the dropping display, or empty when it could not
    // be set up (Problem() says why).
    std::string Display() const { return m_display; }
    const std::string& Problem() const { return m_problem; }

private:
    // Xvfb's display number, or -1.
    int StartXvfb()
    {
        int numberPipe[2];
        if (::pipe2(numberPipe, O_CLOEXEC) != 0) {
            m_problem = "pipe failed";
            return -1;
        }
        m_xvfb = ::fork();
        if (m_xvfb == 0) {
            ::dup2(numberPipe[1], 3);  // without O_CLOEXEC
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            // -noreset: the display check's first probe connects and leaves at
            // once, and a server that reset then would refuse the handshake.
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numberPipe[1]);
        std::string number;
        pollfd reading{numberPipe[0], POLLIN, 0};
        char c = 0;
        while (::poll(&reading, 1, 20000) == 1 && ::read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(numberPipe[0]);
        if (m_xvfb < 0 || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            m_problem = "Xvfb did not start (is the xvfb package installed?)";
            return -1;
        }
        return std::stoi(number);
    }

    // Our display: a free number in Linux's abstract socket namespace, where
    // X clients look first.
    bool Listen()
    {
        for (int number = 3000 + ::getpid() % 3000, tries = 0; tries < 100; ++number, ++tries) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            if (::access(name.c_str(), F_OK) == 0)
                continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(listener, 16) == 0) {
                m_listener = listener;
                m_display = ":" + std::to_string(number);
                return true;
            }
            ::close(listener);
        }
        m_problem = "no free display number";
        return false;
    }

    int ConnectToXvfb() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_realSocket.c_str(), m_realSocket.size() + 1);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(server);
            return -1;
        }
        return server;
    }

    void AcceptLoop()
    {
        for (;;) {
            pollfd waiting[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0 || waiting[1].revents)
                return;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = m_handshakeRelayed ? -1 : ConnectToXvfb();
            if (server < 0) {
                Drop(client);
                continue;
            }
            const std::lock_guard<std::mutex> guard(m_lock);
            m_relays.emplace_back([this, client, server] { Relay(client, server); });
        }
    }

    // Takes the client's connection request, then closes: the client reads
    // the end of the connection where it waits for the server's answer.
    static void Drop(int client)
    {
        pollfd waiting{client, POLLIN, 0};
        char request[4096];
        if (::poll(&waiting, 1, 5000) == 1) {
            const ssize_t ignored = ::read(client, request, sizeof request);
            (void)ignored;
        }
        ::close(client);
    }

    void Relay(int client, int server)
    {
        char buffer[65536];
        for (;;) {
            pollfd waiting[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(waiting, 3, -1) < 0 || waiting[2].revents)
                break;
            const bool fromServer = waiting[1].revents != 0;
            const int from = fromServer ? server : client;
            const ssize_t size = ::read(from, buffer, sizeof buffer);
            if (size <= 0 ||
                ::send(fromServer ? client : server, buffer, static_cast<size_t>(size), MSG_NOSIGNAL) != size)
                break;
            if (fromServer)
                m_handshakeRelayed = true;  // the server has answered a client
        }
        ::close(client);
        ::close(server);
    }

    int m_stop[2] = {-1, -1};
    pid_t m_xvfb = -1;
    std::string m_realSocket;
    int m_listener = -1;
    std::string m_display;
    std::string m_problem;
    std::atomic<bool> m_handshakeRelayed{false};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_relays;
};

}  // namespace movrel::testing
