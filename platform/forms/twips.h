// Dialog coordinates: forms lay their controls out in twips, the screen takes pixels.
// 15 twips make one pixel (96 dpi).
#pragma once

#include <QRect>

class QWidget;

namespace platform::forms {

constexpr int kTwipsPerPixel = 15;

// Twips to pixels, truncating as the form run time did.
constexpr int px(int twips) { return twips / kTwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

QRect twipsRect(int left, int top, int width, int height);

// Places a control at a position and size given in twips, relative to its container.
void placeTwips(QWidget* widget, int left, int top, int width, int height);

// Middle of the primary screen; a window larger than the screen is pinned to the
// top-left corner; a minimised, maximised or full-screen window stays where it is.
void CenterForm(QWidget* window);

}  // namespace platform::forms
