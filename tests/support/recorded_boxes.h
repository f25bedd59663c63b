// The message boxes the code under test opens, recorded instead of shown and answered
// as a user would: with the next queued answer, else with the box's default button.
// While one of these lives it takes every box; the handler before it comes back at
// its end, so one may stand inside another for a while.
#pragma once

#include "platform/forms/message_box.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace tests::support {

class RecordedBoxes {
public:
    RecordedBoxes();
    ~RecordedBoxes();
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    // Runs as each box opens, before it is answered (a box is up while it runs).
    void onOpen(std::function<void(const platform::forms::MessageRequest&)> opened) { opened_ = std::move(opened); }

    // The answers to the next boxes, first first.
    std::deque<platform::forms::Answer> answers;

    const std::vector<platform::forms::MessageRequest>& all() const { return boxes_; }
    QStringList texts() const;
    std::size_t size() const { return boxes_.size(); }
    bool empty() const { return boxes_.empty(); }
    const platform::forms::MessageRequest& operator[](std::size_t i) const { return boxes_.at(i); }
    const platform::forms::MessageRequest& front() const { return boxes_.front(); }
    const platform::forms::MessageRequest& back() const { return boxes_.back(); }
    auto begin() const { return boxes_.begin(); }
    auto end() const { return boxes_.end(); }
    void clear() { boxes_.clear(); }

    // The button a user's Enter presses.
    static platform::forms::Answer defaultAnswer(const platform::forms::MessageRequest& box);

private:
    std::vector<platform::forms::MessageRequest> boxes_;
    std::function<void(const platform::forms::MessageRequest&)> opened_;
    platform::forms::MessageHandler previous_;
};

}  // namespace tests::support
