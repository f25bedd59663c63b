// The helper's whole work on one file: the exchange of heif_wire.h read from `in` and
// answered on `out`, with libheif doing the decoding. Returns the helper's exit code.
#pragma once

namespace platform::pictures::heif {

int serve(int in, int out, const char* background);

}  // namespace platform::pictures::heif
