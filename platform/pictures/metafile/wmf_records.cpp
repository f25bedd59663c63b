// Framing with U_WMRRECSAFE_get, which wants at least the size field in reach.
#include "wmf_records.h"

#include <uwmf.h>

namespace platform::pictures {

std::optional<WmfRecord> RecordCursor::next() {
    constexpr std::size_t kHead = 6;  // size in words (4 bytes), function (2 bytes)
    if (!file_.has(at_, kHead)) return std::nullopt;
    const char* start = reinterpret_cast<const char*>(file_.data()) + at_;
    const char* limit = reinterpret_cast<const char*>(file_.data()) + file_.size();
    const std::size_t size = U_WMRRECSAFE_get(start, limit);
    if (size < kHead) return std::nullopt;
    WmfRecord record{static_cast<unsigned>(file_.u16(at_ + 4) & U_WMR_MASK), file_.sub(at_, size)};
    if (record.type == U_WMR_EOF) return std::nullopt;
    at_ += size;
    return record;
}

}  // namespace platform::pictures
