// One destination row of a nearest-neighbour stretch taken from one source row: the
// columns each destination pixel samples are the same for every row of a stretch,
// so they are worked out once and every row then only moves pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::draw {

class RowSampler {
public:
    // `columns[k]` is the source column destination pixel k takes: nondecreasing and
    // within [0, rowWidth). Throws std::bad_alloc when there is no room for the plan.
    RowSampler(std::vector<int32_t> columns, int64_t rowWidth);

    // out[k] = in[columns[k]] for every k; `in` is a source row of rowWidth pixels.
    void sample(uint32_t* out, const uint32_t* in) const;
    // Two rows at once, each as sample() would take it, sharing the reading of the plan.
    void sampleTwo(uint32_t* out0, const uint32_t* in0, uint32_t* out1, const uint32_t* in1) const;

    // How many source pixels around its first column each group of eight
    // destination pixels is read from: the same for all groups of a row, since the
    // columns of a stretch advance evenly.
    enum class Reach { None, Eight, Sixteen, ThirtyTwo, Scattered };

private:
    void sampleScalar(uint32_t* out, const uint32_t* in, int64_t from) const;
    template <int rows>
    void sampleRows(uint32_t* const* out, const uint32_t* const* in) const;

    std::vector<int32_t> columns_;
    Reach reach_ = Reach::None;   // None: one pixel at a time
    std::vector<int32_t> first_;  // per whole group of eight: the window's first column
    std::vector<int32_t> lanes_;  // per group: eight offsets into its window
};

}  // namespace platform::draw
