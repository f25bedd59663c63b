// The program-wide values: settings, slide tables, counters and show flags. They live
// from start-up to exit; `Main` owns the one instance and hands it to every window.
#pragma once

#include "platform/forms/stored_path.h"
#include "saver/core/picture_options.h"
#include "saver/core/slide_table.h"

#include <QString>

namespace morlo::core {

// Every setting is text; yes/no settings hold "True"/"False", `PwdEnabled` "-1"/"0".
struct Settings {
    QString GFileDir;
    QString LastPath;
    QString ShowType;
    QString Playspeed;
    QString Password;  // kept under the key PlayLength, in its salted form
    QString PwdEnabled;
    QString PwdMessage1;
    QString PwdMessage2;
    QString UseOverlay;
    QString OverlayShadows;
    QString UseSound;
    QString SoundPath;
    QString SoundName;
    QString SoundRepeat;
    QString UseMidi;
    QString MidiPath;
    QString MidiName;
    QString MidiRepeat;
    QString UseFX;
    QString ShowThumbs;
};

// The fields of the tables' records, by name.
struct PathField {  // PlayList, SlideSounds
    enum : int { Directory, FileName };
};
struct TransitionField {  // SlideTransitions
    enum : int { ListPosition, Speed, Grain, ClearFirst };
};
struct OverlayField {  // SlideOverlays
    enum : int { Text, Font, Colour, Size, Position, Left, Top };
};

struct SlideTables {
    SlideTable PlayList{2};
    SlideTable SlideSounds{2};
    SlideTable SlideTransitions{4};
    SlideTable SlideOverlays{7};
};

struct ShowFlags {
    bool ShowActive = false;
    bool ShowAborted = false;
    bool StopPause = false;
    bool PauseBusy = false;
    bool PasswordAccepted = false;
    double ParkX = 0;
    double ParkY = 0;
};

struct AppState {
    QString AppDir;  // always ends with "/"
    QString HelpFile;
    Settings settings;
    PictureOptions pictureOptions;
    SlideTables tables;
    int CurSlide = 0;
    int ListPos = 0;
    int ValidCount = 0;
    int CurSound = 0;
    QString CurSoundName;
    ShowFlags flags;
};

inline bool isYes(const QString& v) { return v == QLatin1String("True"); }

// A protected show: `PwdEnabled` "-1".
inline bool isPasswordOn(const Settings& s) { return s.PwdEnabled == QLatin1String("-1"); }

// A stored directory as the file system takes it: as it stands when it exists,
// otherwise without the trailing blanks a setting may carry.
inline QString asDirectory(const QString& dir) { return platform::forms::existingDirectory(dir); }

// Joins a directory and a name with one "/", added only when missing.
inline QString joinPath(const QString& dir, const QString& name) {
    if (dir.endsWith(QLatin1Char('/'))) return dir + name;
    return dir + QLatin1Char('/') + name;
}

}  // namespace morlo::core
