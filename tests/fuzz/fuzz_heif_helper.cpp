// Any bytes as a file given to morlo-heif, with a small wanted size taken from the
// first two bytes: the helper's reading of what it is sent, libheif's decoding and
// the helper's scaling. Its answer must be one header (and pixels only after a
// success).
#include "platform/pictures/heif/heif_serve.h"
#include "platform/pictures/heif/heif_wire.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {
int memoryFile(const char* name) { return memfd_create(name, MFD_CLOEXEC); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::pictures::heif;
    if (size < 2) return 0;
    const int in = memoryFile("in"), out = memoryFile("out");
    unsigned char length[8], wanted[kSizeBytes];
    putU64(length, size - 2);
    putU32(wanted, 1 + data[0] % 64u);
    putU32(wanted + 4, 1 + data[1] % 64u);
    if (write(in, length, 8) != 8 || write(in, data + 2, size - 2) != static_cast<ssize_t>(size - 2) ||
        write(in, wanted, sizeof wanted) != sizeof wanted)
        __builtin_trap();
    lseek(in, 0, SEEK_SET);
    serve(in, out, "102030");
    lseek(out, 0, SEEK_SET);
    unsigned char header[kHeaderBytes];
    if (read(out, header, sizeof header) != sizeof header || !readHeader(header)) __builtin_trap();
    close(in);
    close(out);
    return 0;
}
