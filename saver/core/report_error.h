// Turns a run-time error code into the user's message box; some codes stay silent.
#pragma once

#include "platform/errors/errors.h"

#include <QString>
#include <optional>

namespace morlo::core {

// The text ReportError would show for `code`, or nothing for the silent codes.
std::optional<QString> ErrorMessage(platform::errors::Code code);

// Shows at most one box (OK, exclamation icon, the program's default title).
void ReportError(platform::errors::Code code);

}  // namespace morlo::core
