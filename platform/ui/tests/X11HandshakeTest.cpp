// The handshake against servers of the test's own on the loopback address:
// one that accepts and never answers, one that accepts and hangs up, and a
// display nobody listens on. A real server is asked in the host program's
// tests under xvfb-run.
#include "platform/ui/X11Handshake.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace movrel::ui {
namespace {

using namespace std::chrono_literals;

constexpr int kX11TcpPortBase = 6000;

// A TCP listener on 127.0.0.1 at the port of some free display number.
class LoopbackDisplay {
public:
    LoopbackDisplay()
    {
        for (int number = 150; number < 250 && m_socket < 0; ++number) {
            const int candidate = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(kX11TcpPortBase + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(candidate, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(candidate, 4) == 0) {
                m_socket = candidate;
                m_number = number;
            } else {
                ::close(candidate);
            }
        }
    }
    ~LoopbackDisplay()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    LoopbackDisplay(const LoopbackDisplay&) = delete;
    LoopbackDisplay& operator=(const LoopbackDisplay&) = delete;

    void Close()
    {
        ::close(m_socket);
        m_socket = -1;
    }

    bool Listening() const { return m_socket >= 0; }
    int Socket() const { return m_socket; }
    std::string Display() const { return "127.0.0.1:" + std::to_string(m_number); }

private:
    int m_socket = -1;
    int m_number = 0;
};

TEST(X11Handshake, AServerThatNeverAnswersIsGivenUpInTime)
{
    LoopbackDisplay silent;  // the kernel accepts; nobody reads or writes
    ASSERT_TRUE(silent.Listening());
    const std::string problem = X11HandshakeProblem(silent.Display(), 300ms);
    EXPECT_EQ(problem, "the X server did not answer within 1 s");
}

TEST(X11Handshake, AServerThatHangsUpRefuses)
{
    LoopbackDisplay rude;
    ASSERT_TRUE(rude.Listening());
    std::thread hangUp([&] {
        const int client = ::accept(rude.Socket(), nullptr, nullptr);
        if (client >= 0)
            ::close(client);
    });
    const std::string problem = X11HandshakeProblem(rude.Display(), 10s);
    hangUp.join();
    EXPECT_NE(problem.find("refused the connection"), std::string::npos) << problem;
}

TEST(X11Handshake, NamesTheFaultOfADisplayName)
{
    EXPECT_EQ(X11HandshakeProblem("not a display", 10s), "it is not an X display name");
    LoopbackDisplay nobody;
    ASSERT_TRUE(nobody.Listening());
    const std::string display = nobody.Display();
    nobody.Close();  // the number is free again, and nobody listens
    EXPECT_NE(X11HandshakeProblem(display, 10s).find("cannot be reached"), std::string::npos);
}

}  // namespace
}  // namespace movrel::ui
