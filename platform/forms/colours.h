// Colours as the forms name them: Windows colour values (red + 256 × green +
// 65536 × blue) and the few fixed colours the dialogs share.
#pragma once

#include <QColor>

namespace platform::forms {

inline const QColor kLightCyan{192, 255, 255};
inline const QColor kDialogGrey{192, 192, 192};
inline const QColor kDarkGrey{128, 128, 128};

// The value's low three bytes; anything above them is ignored.
inline QColor fromColourValue(long value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

inline long colourValue(const QColor& c) { return c.red() + 256L * c.green() + 65536L * c.blue(); }

}  // namespace platform::forms
