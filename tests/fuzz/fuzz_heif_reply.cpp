// Any bytes as morlo-heif's answer, read by the program as it reads the helper's:
// headers, sizes, pixels, what comes after them. A picture comes out only at the size
// the program asked for.
#include "platform/pictures/heif_decoder.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures;
    // The whole answer waits in the socket's buffer before the exchange starts.
    if (size > 64 * 1024) return 0;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) __builtin_trap();
    int buffer = 1 << 20;
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (size > 0 && send(pair[1], data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) __builtin_trap();
    shutdown(pair[1], SHUT_WR);
    DecodeRequest request;
    request.size = [](QSize natural) { return natural.scaled(QSize(64, 40), Qt::KeepAspectRatio); };
    const char file[] = "a file";
    const Decoded decoded = exchangeHeif(pair[0], ByteView(file, sizeof file), request,
                                         std::chrono::steady_clock::now() + std::chrono::seconds(1));
    if (!decoded.failure && (decoded.image.format() != QImage::Format_RGB32 || decoded.image.width() > 64 ||
                             decoded.image.height() > 40))
        __builtin_trap();
    close(pair[0]);
    close(pair[1]);
    return 0;
}
