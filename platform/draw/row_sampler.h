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
    // within [0, rowWidth). The AVX-512 groups start after the first `lead`
    // destination pixels (taken one at a time), so that the groups' stores fall on
    // whole lines of the rows. Throws std::bad_alloc when there is no room for the plan.
    RowSampler(std::vector<int32_t> columns, int64_t rowWidth, int64_t lead = 0);

    static constexpr int kMostRows = 4;

    // out[r][k] = in[r][columns[k]] for every k and each of `rows` rows, 1 to
    // kMostRows; each in[r] is a source row of rowWidth pixels. Rows taken together
    // share the reading of the plan.
    void sample(uint32_t* const* out, const uint32_t* const* in, int rows) const;

private:
    void sampleScalar(uint32_t* out, const uint32_t* in, int64_t from, int64_t to) const;
    template <int rows>
    void sampleRows(uint32_t* const* out, const uint32_t* const* in) const;

    static constexpr int kScattered = 5;

    std::vector<int32_t> columns_;
    // How many runs of four source pixels each half of a group of eight destination
    // pixels is read from: the same for all groups of a row, since the columns of a
    // stretch advance evenly. 0: one pixel at a time; kScattered: each pixel alone.
    int quads_ = 0;
    std::vector<int32_t> starts_;  // per whole group of eight: where each half's window starts
    std::vector<int32_t> lanes_;   // per group: eight offsets into the windows of their halves
    // With AVX-512, where each group of sixteen destination pixels after the lead
    // reads from a window of at most 128 source pixels (enlargements and shrinks to
    // an eighth): the window's registers of sixteen (2, 3, 4 or 8; 0 without such a
    // plan), where each group's window starts and the sixteen offsets into it.
    int registers16_ = 0;
    int64_t lead_ = 0;
    std::vector<int32_t> starts16_, lanes16_;
};

}  // namespace platform::draw
