// Rules the show and the setup share about a slide: which kind of show a `ShowType`
// names, where the picture of slide k lies, how a picture is centred and how a
// thumbnail fits its box, where an overlay text stands, and how a stored transition
// record is read back and written.
#pragma once

#include "saver/core/app_state.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace morlo::core {

// "Seq", "Ran", "Lst" (exact, case-sensitive); any other text is Other.
enum class ShowKind { Sequential, Random, Playlist, Other };
ShowKind showKind(const QString& showType);
// Sequential and Random take their pictures from the picture directory.
bool isDirectoryKind(ShowKind kind);

struct SlidePicture {
    QString name;  // the file name, as a list shows it
    QString path;  // directory and name joined, trailing blanks of the directory dropped
};

// The picture of slide k. In directory mode it is `directoryName`, the entry k of the
// picture directory's file list, in `GFileDir`; in playlist mode record k of
// `PlayList`. Another show kind names no picture. An empty name still gives a path
// (the directory's own), which loading then refuses.
std::optional<SlidePicture> slidePicture(const AppState& state, int k, const QString& directoryName);

// Slide `row` comes on through a transition; its transition clears the screen first.
bool slideHasTransition(const AppState& state, int row);
bool slideClearsFirst(const AppState& state, int row);

// The offset that centres `inner` in `outer` (negative when inner is larger, cutting
// it equally on both sides): half of one minus half of the other, rounded to a whole
// unit, halves away from zero.
int centreOffset(int outer, int inner);
QPoint centreOffset(QSize outer, QSize inner);

// The rectangle a picture is drawn in on a screen, centred as above: at its natural
// size (Natural); fitted inside the screen with its aspect kept when larger than the
// screen on either side, else natural (Shrink); always fitted (Fit); covering the
// screen with its aspect kept, the overhang cut equally (Fill). A fitted side is
// never less than one pixel.
QRect pictureRect(QSize picture, QSize screen, ScaleRule rule);

// A picture scaled to `width`, keeping its aspect: the height (0 for a picture
// without width).
int scaledHeight(int width, QSize picture);

// A thumbnail in its box: as wide as the box, its scaled height, centred vertically
// when shorter than the box, else at the top with the bottom cut off.
QRect thumbnailPlace(QSize box, QSize picture);

enum class OverlayPlace { Center, Top, Bottom, Custom, Other };
// "Center", "Top", "Bottom", "Custom" (exact, case-sensitive); any other text is Other.
OverlayPlace overlayPlace(const QString& position);

struct OverlayFrame {
    double width = 0;   // inner width of the display
    double height = 0;  // inner height of the display
    double top = 0;     // its inner top coordinate
};

// The top-left corner of a text of size (textWidth, textHeight) by the record's
// position field (4) and custom coordinates (fields 5, 6, leading numeric part).
// Other gives nothing: the show then prints at (0, 0), the preview leaves its label.
std::optional<QPointF> overlayPosition(const QStringList& record, const OverlayFrame& frame, double textWidth,
                                       double textHeight);

// The record's colour field (2) as a colour number. A number beyond any colour value
// is refused like text: the text keeps the colour it had.
std::optional<long long> overlayColour(const QStringList& record);

// A slide's transition as the editor shows it.
struct TransitionSetting {
    int listPosition = 0;  // position in the effect list, 0 = "NO EFFECT"
    int speed = 10000;     // the engine's delay count
    int grain = 4;         // pixels per step
    bool clearFirst = false;
};

// Each field is taken when it is a number inside its range (list position above -1
// and below 40, speed 0 to 32767, the speed bar's range, grain above 0 and below 31), rounded
// to a whole number (halves to even) and kept inside the range's whole numbers (a
// grain of 0.4 is 1); otherwise it is the default. Only "True" clears first. A list
// position of 39 is taken although the list ends at 38.
TransitionSetting readTransition(const QStringList& record);
// The four fields as stored: three decimal numbers, then "True" or "False".
QStringList transitionRecord(const TransitionSetting& setting);

}  // namespace morlo::core
