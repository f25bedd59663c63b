// The twenty settings and their file: AppDir + "morlo.ini", section "ssmorlo", one key
// per setting in a fixed order; the program's own picture options in section "morlo". The profile reader trims values, so the blank that
// loading appends to LastPath is written back and trimmed off again by the next load:
// LastPath always holds exactly one trailing blank after a load, never more.
#pragma once

#include "platform/errors/errors.h"
#include "saver/core/app_state.h"
#include "saver/core/password.h"

#include <QString>

namespace morlo::core {

inline const QString kSettingsFile = QStringLiteral("morlo.ini");
inline const QString kSettingsSection = QStringLiteral("ssmorlo");

inline const QString kSettingsMissingMessage = QStringLiteral(
    "The file morlo.ini is missing or currupt.  Program will generate default values and write a new .INI file.");

enum class SettingsFound { Read, None, Damaged };

// Fills the settings from the file. No file at all is a first run: every setting
// takes its default (Password keeps its value), without a message, and nothing is
// written (startFirstRun does the rest). An unreadable file, or an unusable
// PlayLength, shows the one message and sets the same defaults.
SettingsFound LoadSettings(AppState& state);

// Writes all twenty keys and the picture options in one atomic replacement of the file, creating AppDir and
// the file when missing; other sections, keys and comments stay. A file that could
// not be read is not written over: its read failure is returned.
platform::errors::Code SaveSettings(const AppState& state);

// The defaults of a missing or unreadable file (the picture options' too); Password is
// left as it is.
void applyDefaultSettings(AppState& state);

}  // namespace morlo::core
