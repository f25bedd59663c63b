// Error handling that goes on with the next step: each step's code is handed to the
// procedure's one handler, then the next step runs.
#pragma once

#include "platform/errors/errors.h"

#include <utility>

namespace morlo::core {

template <class Handler>
class ResumeNext {
public:
    explicit ResumeNext(Handler handler) : handler_(std::move(handler)) {}

    // Hands a failed step's code to the handler; a step that succeeded passes.
    void operator()(platform::errors::Code code) {
        if (code != platform::errors::Code::None) handler_(code);
    }

private:
    Handler handler_;
};

}  // namespace morlo::core
