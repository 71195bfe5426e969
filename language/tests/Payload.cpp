// A shared object that announces being loaded: its constructor creates the
// file named by MOVREL_PAYLOAD_MARKER. The tests put it where a resource
// module is looked for, to show that finding a module never runs its code.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void AnnounceLoading()
{
    if (const char* marker = std::getenv("MOVREL_PAYLOAD_MARKER")) {
        int fd = ::open(marker, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
}

}  // namespace
