// What the program and morlo-heif say to each other over the socket that is the
// helper's stdin and stdout. The program sends the file's length (8 bytes) and its
// bytes; the helper decodes and answers with a header that gives the upright size;
// the program sends the size it wants (two 4-byte numbers); the helper answers with a
// header of that size and its pixels, 0xFFRRGGBB in the machine's order, row by row.
// A failure is a header with its status and no pixels, after which the helper ends.
// Every number is little-endian. The helper takes the background, as six hex digits
// RRGGBB, as its one argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::pictures::heif {

enum class Status : std::uint32_t { Ok = 0, Damaged = 1, TooLarge = 2, OutOfMemory = 3 };

// Files larger than this are refused by both sides.
constexpr std::uint64_t kMaxFileBytes = 256ULL * 1024 * 1024;

constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kSizeBytes = 8;

struct Header {
    Status status = Status::Damaged;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

void putU32(unsigned char* at, std::uint32_t value);
std::uint32_t getU32(const unsigned char* at);
void putU64(unsigned char* at, std::uint64_t value);
std::uint64_t getU64(const unsigned char* at);

void writeHeader(unsigned char (&out)[kHeaderBytes], const Header& header);
// The header in those bytes, or nothing when they are not one (wrong mark, unknown
// status, a size on a failure or a success without one).
std::optional<Header> readHeader(const unsigned char (&in)[kHeaderBytes]);

// The background argument: exactly six hex digits.
std::optional<std::uint32_t> backgroundOf(const char* text);

}  // namespace platform::pictures::heif
