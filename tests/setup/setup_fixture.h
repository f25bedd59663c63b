// The setup window on the offscreen platform: a scratch program directory with a
// picture directory made on the spot, settings set in memory, message boxes answered
// from a queue (the default button when it runs dry) and help requests recorded.
#pragma once

#include "platform/forms/drive_list.h"
#include "platform/forms/help.h"
#include "platform/forms/list_box.h"
#include "platform/forms/message_box.h"
#include "saver/core/app_state.h"
#include "saver/core/settings.h"
#include "saver/setup/frm_setup.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/when_modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Lets GoogleTest print a QString as text in failure messages. It is found by argument-dependent
// lookup, so it has to stay in the global namespace, where QString lives.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace morlo::setup::testing {

using platform::forms::Answer;
using platform::forms::MessageRequest;
using tests::support::OnModal;
using tests::support::RecordedBoxes;
using tests::support::whenModal;

// Tests change state_ and the picture directory first and then call open(), since the window takes
// its settings from state_ when it is built. Boxes, help requests and started shows are recorded
// in members for checking afterwards.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash is needed because file names are appended to AppDir as plain strings.
        state_.AppDir = dir_.path() + QLatin1Char('/');
        state_.HelpFile = state_.AppDir + QStringLiteral("morlo211.hlp");
        morlo::core::applyDefaultSettings(state_);
        pictures_ = dir_.filePath(QStringLiteral("pictures"));
        ASSERT_TRUE(QDir().mkpath(pictures_));
        // Set after the defaults are applied, so that the scratch directory is the value that
        // stands.
        state_.settings.GFileDir = pictures_;
        // The handler captures this fixture, so it must not outlive the test; the one it replaces
        // is kept and put back in TearDown.
        previousHelp_ = platform::forms::setHelpHandler(
            [this](const platform::forms::HelpRequest& r) { helps_.push_back(r); });
    }

    void TearDown() override {
        // The window goes first, while state_, which it was built on, still exists.
        form_.reset();
        platform::forms::setHelpHandler(previousHelp_);
    }

    // A small BMP in the picture directory (or in `dir`).
    QString picture(const QString& name, int w = 40, int h = 20, const QString& dir = {}) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(200, 40, 40));
        const QString path = QDir(dir.isEmpty() ? pictures_ : dir).filePath(name);
        // The format is named, so the extension's spelling plays no part. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(img.save(path, "BMP"));
        return path;
    }

    // A playlist of pictures that exist, in the picture directory.
    void playlist(const QStringList& names) {
        auto& list = state_.tables.PlayList;
        list.reset();
        for (int i = 0; i < names.size(); ++i) {
            // Each entry gets a real file; a test that needs a missing one deletes it afterwards.
            picture(names[i]);
            list.setField(i, 0, pictures_);
            list.setField(i, 1, names[i]);
        }
        list.ensure(static_cast<int>(names.size()));
        state_.ValidCount = static_cast<int>(names.size());
    }

    frmSetup& open() {
        // On a second call the new window is built before the old one is destroyed, so tests that
        // reopen reset form_ first. The callback stands in for the show: it counts the start and
        // notes UseFX at that moment.
        form_ = std::make_unique<frmSetup>(state_, [this](morlo::core::AppState& s) {
            ++shows_;
            showSawFx_ = s.settings.UseFX;
        });
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        return *form_;
    }

    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    static void clickRow(platform::forms::ListBox* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list. The row has to be scrolled into view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    static QStringList rows(const platform::forms::ListBox* list) {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i) out << list->List(i);
        return out;
    }

    QStringList playlistNames() const {
        QStringList out;
        for (int i = 0; i < state_.ValidCount; ++i) out << state_.tables.PlayList.field(i, 1);
        return out;
    }

    // Tabs through the window from its first control until `target` has the focus.
    void tabTo(QWidget* target) {
        // The drive list is hidden while the playlist is shown, so the round then starts at List2.
        form_->Drive1->isVisible() ? form_->Drive1->setFocus() : form_->List2->setFocus();
        // The limit of 40 ends the search when the target cannot be reached by Tab; the check
        // below then fails instead of the loop running on.
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target);
    }

    QTemporaryDir dir_;
    QString pictures_;
    morlo::core::AppState state_;
    RecordedBoxes boxes_;
    std::vector<platform::forms::HelpRequest> helps_;
    std::unique_ptr<frmSetup> form_;
    int shows_ = 0;
    QString showSawFx_;

private:
    platform::forms::HelpHandler previousHelp_;
};

}  // namespace morlo::setup::testing
