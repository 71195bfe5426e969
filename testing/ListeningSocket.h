// A stream socket that listens until destroyed and accepts nothing: the
// backlog takes a client's connection, which is all a check of whether a
// server is there asks for. A socket file whose listener is gone stays
// behind as a stale one.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace movrel::testing {

class ListeningSocket {
public:
    ListeningSocket() = default;
    ~ListeningSocket() { Close(); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // At path, or with abstract under that name in Linux's abstract namespace.
    bool ListenLocal(const std::string& path, bool abstract)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        if (offset + path.size() >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        Close();
        descriptor_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(descriptor_, 8) == 0;
    }
    // The first free port of 6000 + 50..99 on the loopback address; the
    // X display number it stands for, or -1.
    int ListenX11Tcp()
    {
        for (int number = 50; number < 100; ++number) {
            Close();
            descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(descriptor_, 8) == 0)
                return number;
        }
        return -1;
    }
    void Close()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

}  // namespace movrel::testing
