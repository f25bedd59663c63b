// The four slide tables and their files in AppDir: one field per line, records one
// after another, no header. Each file is replaced atomically when saved, so a crash
// leaves every file either as it was or as it was being written.
#pragma once

#include "platform/errors/errors.h"
#include "saver/core/app_state.h"

#include <QString>

namespace morlo::core {

inline const QString kPlaylistFile = QStringLiteral("MORLOLST.DAT");
inline const QString kSoundsFile = QStringLiteral("MORLOSND.DAT");
inline const QString kTransitionsFile = QStringLiteral("MORLOTRN.DAT");
inline const QString kOverlayFile = QStringLiteral("MORLOTXT.OVR");

// A data file larger than this reads as OutOfMemory.
inline constexpr qint64 kMaxDataFileBytes = 2 << 20;

inline const QString kPlaylistMissingMessage = QStringLiteral(
    "The file \"MORLOLST.DAT\" (used to hold playlist items) is damaged or missing.  Morlo will create a new "
    "(blank) file which it will save when you exit setup.");
inline const QString kSoundsMissingMessage = QStringLiteral(
    "The file \"MORLOSND.DAT\" (used to hold wave playlist) is damaged or missing.  Morlo will create a new "
    "(blank) file which it will save when you exit setup.");
inline const QString kTransitionsMissingMessage = QStringLiteral(
    "The file \"MORLOTRN.DAT\" (holds transition effect data) is damaged or missing.  Morlo will create a new "
    "(blank) file which will be saved when you exit setup.");

// Each reads its file into its table. A missing file is an empty table; it shows its
// message (none for the overlay file) only when another of the four files exists, so a
// first run starts without boxes. Any other failure goes to ReportError (the overlay
// loader stays silent). The table keeps what was read: a file ending inside a record keeps the
// record started, its missing fields empty.
void LoadPlaylist(AppState& state);
void LoadOverlayText(AppState& state);
void LoadTransitions(AppState& state);
void LoadSounds(AppState& state);

// Writes overlay text, playlist, sounds, transitions, in that order, creating AppDir
// when missing. A file that cannot be written keeps its old content and the others
// are still written; the first failure is returned (its file in `failedFile` when
// given), nothing is shown.
platform::errors::Code SaveDataFiles(const AppState& state, QString* failedFile = nullptr);

// Moves the playlist entries whose image file exists to the front, in order, leaving
// one empty record after them; ValidCount = their number. Trailing blanks of a
// directory field are ignored; file names compare as the file system does.
void ValidatePlaylist(AppState& state);

// Extends SlideTransitions with empty records to the length of PlayList; never shortens.
void SyncTransitions(AppState& state);

// Empty font, colour, size and position of every overlay become "Arial", "0", "12",
// "Center".
void FillOverlayDefaults(AppState& state);

}  // namespace morlo::core
