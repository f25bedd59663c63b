/*
 * Turns the numbers, headers and background text of the helper's exchange into bytes and back.
 * Both sides go through the same functions for the byte order, and the two readers, readHeader and
 * backgroundOf, return nothing for malformed input instead of a partial result.
 */
#include "heif_wire.h"

#include <cstring>

namespace platform::pictures::heif {

namespace {
constexpr unsigned char kMark[4] = {'M', 'H', 'F', '1'};
}

// Shifts give the same bytes on any machine: 0x01020304 is stored as 04 03 02 01.
void putU32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t getU32(const unsigned char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

void putU64(unsigned char* at, std::uint64_t value) {
    putU32(at, static_cast<std::uint32_t>(value));
    putU32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

// The upper half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
std::uint64_t getU64(const unsigned char* at) { return getU32(at) | std::uint64_t{getU32(at + 4)} << 32; }

void writeHeader(unsigned char (&out)[kHeaderBytes], const Header& header) {
    // Mark at byte 0, status at 4, width at 8, height at 12; readHeader relies on the same
    // offsets.
    std::memcpy(out, kMark, 4);
    putU32(out + 4, static_cast<std::uint32_t>(header.status));
    putU32(out + 8, header.width);
    putU32(out + 12, header.height);
}

std::optional<Header> readHeader(const unsigned char (&in)[kHeaderBytes]) {
    if (std::memcmp(in, kMark, 4) != 0) return std::nullopt;
    const std::uint32_t status = getU32(in + 4);
    // OutOfMemory is the highest status, so a new one added after it must also move this bound.
    if (status > static_cast<std::uint32_t>(Status::OutOfMemory)) return std::nullopt;
    const Header header{static_cast<Status>(status), getU32(in + 8), getU32(in + 12)};
    const bool sized = header.width > 0 && header.height > 0;
    // A 0 by 5 header fails here with Ok, and at the next check with any other status.
    if (sized != (header.status == Status::Ok)) return std::nullopt;
    if (!sized && (header.width != 0 || header.height != 0)) return std::nullopt;
    return header;
}

std::optional<std::uint32_t> backgroundOf(const char* text) {
    if (!text || std::strlen(text) != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 6; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        // Each digit moves the earlier ones up four bits, so "1A2b3c" ends as 0x1A2B3C.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace platform::pictures::heif
