// Message boxes: every box the program shows goes through MsgBox, so that tests can
// read what would be shown and answer it instead of a user. Every text is also written
// to stderr as one line (platform/log; in show mode and silent the same text again is
// counted rather than written), and in show mode a box answers itself after a while, so an
// unattended show is never held up behind it. Silent, no box is shown at all: each
// takes its default answer at once and only its stderr line remains.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace platform::forms {

inline const QString kDefaultTitle = QStringLiteral("SCRNSAVE:MORLO 2.11");

// How long a box waits in show mode before it takes its default answer: the
// password prompt's own time-out.
inline constexpr std::chrono::milliseconds kShowModeBoxTimeout{15000};

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString title;
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultButton = 0;  // index of the default button, counted from the left
};

using MessageHandler = std::function<Answer(const MessageRequest&)>;

Answer MsgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = kDefaultTitle, int defaultButton = 0);

// Replaces the real QMessageBox; an empty handler restores it. Returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

// Show mode: every real box closes itself with its default answer after the time-out.
// Both return the previous value; the time-out is kShowModeBoxTimeout unless set.
bool setShowMode(bool on);
bool isShowMode();
std::chrono::milliseconds setShowModeTimeout(std::chrono::milliseconds timeout);

// Silent: no box reaches the screen, nor a test's handler; returns the previous value.
bool setSilent(bool on);

// Quiet: nothing at all, no box and no line; a box asked for is only remembered, for
// a look ahead at what the start-up would say. Turning it on forgets any before;
// returns the previous value.
bool setQuiet(bool on);
// A box was asked for since quiet was turned on.
bool quietBoxAsked();

}  // namespace platform::forms
