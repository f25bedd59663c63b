/*
 * Puts a handler in place of the current message box handler for as long as the object lives. Each
 * request is stored, shown to the opening callback and then answered from the queue or by the
 * default button. The handler refers to the object itself, so nested recorders must end in reverse
 * order.
 */
#include "recorded_boxes.h"

namespace tests::support {

using platform::forms::Answer;
using platform::forms::Buttons;
using platform::forms::MessageRequest;

RecordedBoxes::RecordedBoxes() {
    previous_ = platform::forms::setMessageHandler([this](const MessageRequest& box) {
        boxes_.push_back(box);
        if (opened_) opened_(box);
        // Checked after the callback, so the callback can still queue the answer to the box that
        // is just opening.
        if (answers.empty()) return defaultAnswer(box);
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    });
}

RecordedBoxes::~RecordedBoxes() { platform::forms::setMessageHandler(previous_); }

QStringList RecordedBoxes::texts() const {
    QStringList out;
    for (const MessageRequest& box : boxes_) out << box.text;
    return out;
}

Answer RecordedBoxes::defaultAnswer(const MessageRequest& box) {
    switch (box.buttons) {
    // Button numbers count from 0, so 1 is the second button.
    case Buttons::YesNo: return box.defaultButton == 1 ? Answer::No : Answer::Yes;
    case Buttons::OkCancel: return box.defaultButton == 1 ? Answer::Cancel : Answer::Ok;
    default: return Answer::Ok;
    }
}

}  // namespace tests::support
