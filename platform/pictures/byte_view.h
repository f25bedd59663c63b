// Little-endian reads from a range of bytes that never step outside it: a read past
// the end gives zero, and callers ask `has` before they trust a field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::pictures {

class ByteView {
public:
    ByteView() = default;
    ByteView(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    ByteView(const char* data, std::size_t size) : data_(reinterpret_cast<const unsigned char*>(data)), size_(size) {}

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }

    std::uint8_t u8(std::size_t at) const { return has(at, 1) ? data_[at] : 0; }
    std::uint16_t u16(std::size_t at) const {
        return has(at, 2) ? static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8) : 0;
    }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const {
        if (!has(at, 4)) return 0;
        return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
               static_cast<std::uint32_t>(data_[at + 2]) << 16 | static_cast<std::uint32_t>(data_[at + 3]) << 24;
    }
    std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

    // The bytes from `offset` on, at most `count` of them.
    ByteView sub(std::size_t offset, std::size_t count = SIZE_MAX) const {
        if (offset >= size_) return {};
        const std::size_t left = size_ - offset;
        return {data_ + offset, count < left ? count : left};
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform::pictures
