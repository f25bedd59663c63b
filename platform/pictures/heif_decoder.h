// HEIC and AVIF, decoded by the helper morlo-heif in a process of its own (libheif is
// never loaded here): the primary image, turned as its file says, laid over the
// background where it has alpha, and brought to the requested size there. A helper
// that is missing, dies, hangs past its bound or answers out of turn gives a failure,
// and so does the cancel flag, at once: the helper is killed and reaped.
#pragma once

#include "byte_view.h"
#include "decoded.h"

#include <chrono>
#include <string>

namespace platform::pictures {

struct HeifHelper {
    std::string path;  // the helper's executable
    std::chrono::milliseconds limit{20000};  // for the whole exchange
};

Decoded decodeHeif(ByteView file, const DecodeRequest& request);
Decoded decodeHeif(ByteView file, const DecodeRequest& request, const HeifHelper& helper);

// The exchange with a helper already started on `fd`, the far end of a socket.
Decoded exchangeHeif(int fd, ByteView file, const DecodeRequest& request, std::chrono::steady_clock::time_point deadline);

}  // namespace platform::pictures
