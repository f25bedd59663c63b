/*
 * Flattens and resizes in two passes, because the weights for columns and rows are independent.
 * tapsFor is called once for each direction and lists the input pixels behind every output pixel;
 * opaquePixels first shrinks or stretches each input row to the new width, then mixes those rows
 * into the output rows. The passes meet in a byte buffer of the new width and the old height.
 * Sizes must be positive, since tapsFor divides by the output size.
 */
#include "heif_pixels.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform::pictures::heif {

namespace {

// The input pixels one output pixel is made of, and their weights (summing to one).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> tapsFor(int in, int out) {
    std::vector<Taps> taps(static_cast<std::size_t>(out));
    const double scale = static_cast<double>(in) / out;
    for (int o = 0; o < out; ++o) {
        Taps& t = taps[static_cast<std::size_t>(o)];
        if (in > out) {
            // Reduction: output pixel o covers the input span from..to, and each input pixel
            // weighs as much as the part of it inside. From 5 to 2 the scale is 2.5, so pixel 0
            // spans 0 to 2.5 with weights 0.4, 0.4 and 0.2, and pixel 1 starts again at input 2
            // with 0.2, 0.4 and 0.4.
            const double from = o * scale, to = (o + 1) * scale;
            t.first = static_cast<int>(from);
            const int last = std::min(in - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int i = t.first; i <= last; ++i)
                t.weights.push_back(static_cast<float>((std::min<double>(i + 1, to) - std::max<double>(i, from)) / scale));
        } else {
            // Pixel centres are lined up, hence the two halves, and the clamp repeats the edge
            // pixels. From 2 to 4, output 1 lands on 0.25 and takes 0.75 of input 0 and 0.25 of
            // input 1. Equal sizes land on whole numbers, so the pixels pass unchanged.
            const double x = std::clamp((o + 0.5) * scale - 0.5, 0.0, static_cast<double>(in - 1));
            t.first = static_cast<int>(x);
            const float f = static_cast<float>(x - t.first);
            t.weights.push_back(1 - f);
            // The last input pixel has no right neighbour; the clamp makes f zero there, so the
            // single weight is still one.
            if (t.first + 1 < in) t.weights.push_back(f);
        }
    }
    return taps;
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

std::vector<std::uint32_t> opaquePixels(const Plane& plane, std::uint32_t background, int width, int height) {
    try {
        const float back[3] = {static_cast<float>(background >> 16 & 0xFF), static_cast<float>(background >> 8 & 0xFF),
                               static_cast<float>(background & 0xFF)};
        const int channels = plane.alpha ? 4 : 3;
        const std::vector<Taps> across = tapsFor(plane.width, width);
        const std::vector<Taps> down = tapsFor(plane.height, height);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;

        // Each row across first, as bytes, then the rows down into the result.
        std::vector<std::uint8_t> narrow(rowBytes * static_cast<std::size_t>(plane.height));
        std::vector<float> flat(static_cast<std::size_t>(plane.width) * 3);
        for (int y = 0; y < plane.height; ++y) {
            const std::uint8_t* src = plane.data + static_cast<std::ptrdiff_t>(y) * plane.stride;
            for (int x = 0; x < plane.width; ++x) {
                const std::uint8_t* p = src + static_cast<std::ptrdiff_t>(x) * channels;
                const float a = plane.alpha ? p[3] / 255.0f : 1.0f;
                // Blending comes before averaging, so that the colour hidden under transparent
                // pixels cannot bleed into their neighbours. A value of 200 with alpha 51 over 100
                // gives 200 * 0.2 + 100 * 0.8 = 120.
                for (int c = 0; c < 3; ++c) flat[3 * static_cast<std::size_t>(x) + c] = p[c] * a + back[c] * (1 - a);
            }
            std::uint8_t* dst = narrow.data() + rowBytes * static_cast<std::size_t>(y);
            for (int o = 0; o < width; ++o) {
                const Taps& t = across[static_cast<std::size_t>(o)];
                float sum[3] = {0, 0, 0};
                for (std::size_t k = 0; k < t.weights.size(); ++k)
                    for (int c = 0; c < 3; ++c) sum[c] += t.weights[k] * flat[3 * (t.first + k) + c];
                for (int c = 0; c < 3; ++c) dst[3 * static_cast<std::size_t>(o) + c] = toByte(sum[c]);
            }
        }

        std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::vector<float> sum(rowBytes);
        for (int o = 0; o < height; ++o) {
            const Taps& t = down[static_cast<std::size_t>(o)];
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint8_t* row = narrow.data() + rowBytes * (t.first + k);
                // Whole rows are added up at a time, which walks the narrow buffer in memory order
                // instead of jumping down a column for each pixel.
                for (std::size_t i = 0; i < rowBytes; ++i) sum[i] += t.weights[k] * row[i];
            }
            std::uint32_t* dst = out.data() + static_cast<std::size_t>(width) * static_cast<std::size_t>(o);
            for (int x = 0; x < width; ++x)
                dst[x] = 0xFF000000u | std::uint32_t{toByte(sum[3 * x])} << 16 | std::uint32_t{toByte(sum[3 * x + 1])} << 8 |
                         toByte(sum[3 * x + 2]);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace platform::pictures::heif
