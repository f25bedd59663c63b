// Walking the records of a metafile. Each record is framed by libuemf's bounds check
// (its declared size must lie inside the file); a record that does not fit, the EOF
// record or the end of the bytes ends the walk.
#pragma once

#include "platform/pictures/byte_view.h"

#include <cstddef>
#include <optional>

namespace platform::pictures {

struct WmfRecord {
    unsigned type = 0;  // the function number's low byte: libuemf's U_WMR_* value
    ByteView bytes;     // the whole record, its 6-byte head included

    const char* contents() const { return reinterpret_cast<const char*>(bytes.data()); }
    // The record's bytes from a field a libuemf getter pointed at to the record's end;
    // empty when the getter's pointer lies outside the record.
    ByteView from(const void* field) const {
        const auto* at = static_cast<const unsigned char*>(field);
        if (!at || at < bytes.data() || at > bytes.data() + bytes.size()) return {};
        return bytes.sub(static_cast<std::size_t>(at - bytes.data()));
    }
};

class RecordCursor {
public:
    RecordCursor(ByteView file, std::size_t firstRecord) : file_(file), at_(firstRecord) {}

    std::optional<WmfRecord> next();

private:
    ByteView file_;
    std::size_t at_;
};

}  // namespace platform::pictures
