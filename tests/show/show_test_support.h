// A show on the offscreen platform: a scratch program directory with pictures made
// on the spot, settings set in memory, boxes and wave sounds recorded.
#pragma once

#include "platform/forms/message_box.h"
#include "saver/core/app_state.h"
#include "saver/show/frm_show.h"
#include "tests/support/recorded_boxes.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace morlo::show::testing {

struct WaveCall {
    QString path;  // empty: a stop request
    unsigned flags;
};

class ShowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a BMP of one colour, or of the coordinate pattern when colour is 0.
    QString picture(const QString& name, int w, int h, QRgb colour = 0);
    // Opens the show window and runs its first activation; `before` sets the show up
    // before its window comes up.
    frmShow& open(const std::function<void(frmShow&)>& before = {});
    // Runs one slide tick at once.
    void tick() { show_->Timer2_Timer(); }

    QImage visible() const { return show_->visibleArea.image().copy(); }
    QImage composed() const { return show_->OS->Picture1.image().copy(); }

    QTemporaryDir dir_;
    morlo::core::AppState state_;
    tests::support::RecordedBoxes boxes_;
    std::vector<WaveCall> waves_;
    std::unique_ptr<frmShow> show_;
};

// The pattern picture's pixel at (x, y).
QRgb patternPixel(int x, int y);

}  // namespace morlo::show::testing
