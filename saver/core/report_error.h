// Turns a run-time error code into the user's message box; some codes stay silent.
// The box's first line is the program's own text for the code; where the caller knows
// the file or folder, a second line says in words what happened to it:
// "Nothing was saved: ~/.config/morlo/morlo.ini: Permission denied."
#pragma once

#include "platform/errors/errors.h"

#include <QString>
#include <optional>

namespace morlo::core {

// Where a failure happened and what it meant, for the second line. `outcome` may be
// empty ("~/p/a.bmp: No such file or directory.").
struct FailedAt {
    QString path;
    QString outcome;
};

// The system's reason behind a code, as a sentence fragment ("Permission denied").
QString reasonOf(platform::errors::Code code);

// The path as a user reads it: the home directory as "~".
QString shownPath(const QString& path);

// "<outcome>: <path>: <reason>." (without the outcome when it is empty).
QString failureLine(platform::errors::Code code, const FailedAt& where);

// "Nothing was saved: <path>: <reason>."
QString nothingSavedLine(const QString& path, platform::errors::Code code);

// The text ReportError would show for `code`, or nothing for the silent codes.
std::optional<QString> errorMessage(platform::errors::Code code);
std::optional<QString> errorMessage(platform::errors::Code code, const FailedAt& where);

// Shows at most one box (OK, exclamation icon, the program's default title).
void ReportError(platform::errors::Code code);
void ReportError(platform::errors::Code code, const FailedAt& where);

}  // namespace morlo::core
