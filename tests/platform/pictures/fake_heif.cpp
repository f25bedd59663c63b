// A stand-in for morlo-heif that misbehaves as FAKE_HEIF_MODE says, after reading the
// file as the real one does: the program must turn each of these into a failure.
#include "platform/pictures/heif/heif_wire.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::pictures::heif;

// Plays the helper's side of the exchange over stdin and stdout: an eight-byte length and the file
// come in, a header goes out, the wanted size comes in, then a second header and the pixels go
// out. The mode chooses where to stop, stall or answer wrongly; an empty mode runs to the end with
// solid green. Input that ends early makes it exit with 3.
void readAll(unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(STDIN_FILENO, data, size);
        if (n <= 0) std::exit(3);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeAll(const void* data, std::size_t size) {
    if (::write(STDOUT_FILENO, data, size) != static_cast<ssize_t>(size)) std::exit(3);
}

void header(Status status, std::uint32_t width, std::uint32_t height) {
    unsigned char bytes[kHeaderBytes];
    writeHeader(bytes, {status, width, height});
    writeAll(bytes, sizeof bytes);
}

}  // namespace

int main() {
    const std::string mode = std::getenv("FAKE_HEIF_MODE") ? std::getenv("FAKE_HEIF_MODE") : "";
    // Written before any input is read, so a test can learn the process id even when the mode
    // hangs later.
    if (const char* pidFile = std::getenv("FAKE_HEIF_PID")) {
        if (FILE* f = std::fopen(pidFile, "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
            std::fclose(f);
        }
    }
    unsigned char length[8];
    readAll(length, sizeof length);
    std::vector<unsigned char> file(getU64(length));
    readAll(file.data(), file.size());

    if (mode == "crash") std::raise(SIGSEGV);
    if (mode == "hang") ::pause();
    if (mode == "silent") return 0;
    if (mode == "garbage") {
        writeAll("not a header at all", 16);
        return 0;
    }
    if (mode == "short-header") {
        writeAll("MHF1\0\0", 6);
        return 0;
    }
    if (mode == "refuses") {
        header(Status::TooLarge, 0, 0);
        return 0;
    }
    if (mode == "huge") {
        // Only the header claims 60000 by 60000; no pixels follow, so the caller has to refuse on
        // the numbers alone.
        header(Status::Ok, 60000, 60000);
        return 0;
    }
    header(Status::Ok, 4, 2);
    unsigned char wanted[kSizeBytes];
    readAll(wanted, sizeof wanted);
    std::uint32_t width = getU32(wanted), height = getU32(wanted + 4);
    if (mode == "hang-later") ::pause();
    // Raised before both the header and the buffer, so the two agree with each other but not with
    // the request: 7 by 3 for 6 by 3.
    if (mode == "wrong-size") ++width;
    header(Status::Ok, width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFF00FF00u);
    std::size_t bytes = pixels.size() * 4;
    // One pixel too few: 6 by 3 needs 72 bytes and 68 are sent. The long-pixels mode sends 76.
    if (mode == "short-pixels") bytes -= 4;
    writeAll(pixels.data(), bytes);
    if (mode == "long-pixels") writeAll(pixels.data(), 4);
    return 0;
}
