// Message boxes: every box the program shows goes through MsgBox, so that tests can
// read what would be shown and answer it instead of a user.
#pragma once

#include <QString>
#include <functional>

namespace platform::forms {

inline const QString kDefaultTitle = QStringLiteral("SCRNSAVE:MORLO 2.11");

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

}  // namespace platform::forms
