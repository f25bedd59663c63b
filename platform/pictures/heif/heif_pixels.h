// The helper's pixels: a decoded plane (RGB or RGBA, 8 bits, straight alpha) laid over
// the background and brought to the size asked for, smoothly: a reduction averages the
// area each new pixel covers, an enlargement is bilinear. Plain C++, so that the helper
// links nothing but libheif.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::pictures::heif {

struct Plane {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next
    bool alpha = false;
};

// width * height pixels 0xFFRRGGBB, row by row, or empty when memory runs out.
std::vector<std::uint32_t> opaquePixels(const Plane& plane, std::uint32_t background, int width, int height);

}  // namespace platform::pictures::heif
