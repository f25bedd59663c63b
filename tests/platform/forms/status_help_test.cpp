// The status-help table: which events write which text, and which topic F1 asks for.
#include "platform/forms/help.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/status_help.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace platform::forms {
namespace {

// Builds a window whose four help entries answer to different triggers, drives it with real focus,
// key and mouse events, and compares what two logs collected: written for status texts, asked for
// help requests. SetUp shows and activates the window, since focus and key delivery depend on it.
// TearDown puts the earlier help handler back, because the one installed here captures the
// fixture.
class StatusHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 300);
        button = new QPushButton(QStringLiteral("B"), &window);
        button->setGeometry(0, 0, 80, 30);
        label = new QLabel(QStringLiteral("L"), &window);
        label->setGeometry(100, 0, 80, 30);
        list = new QListWidget(&window);
        list->setGeometry(0, 40, 100, 100);
        list->addItem(QStringLiteral("row"));
        panel = new Panel3D(PanelKind::Group, &window);
        panel->setGeometry(120, 40, 150, 150);
        // inner and edit get no entry of their own; whatever help they give has to come from the
        // panel around them.
        inner = new QLabel(QStringLiteral("inner"), panel);
        inner->setGeometry(10, 10, 50, 20);
        edit = new QLineEdit(panel);
        edit->setGeometry(10, 60, 100, 24);
        help = new StatusHelp(&window,
                              {{button, QStringLiteral("button"), HelpOn::Both, 5},
                               {label, QStringLiteral("label"), HelpOn::Mouse, 0},
                               {list, QStringLiteral("list"), HelpOn::Focus, 0},
                               {panel, QStringLiteral("panel"), HelpOn::Mouse, 7}},
                              [this](const QString& t) { written.push_back(t); }, QStringLiteral("/help/file"), 3);
        previous = setHelpHandler([this](const HelpRequest& r) { asked.push_back(r); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Activation can itself move the focus and write a text, so the log is emptied before a
        // test body runs.
        written.clear();
    }
    void TearDown() override { setHelpHandler(previous); }

    QWidget window;
    QPushButton* button;
    QLabel* label;
    QListWidget* list;
    Panel3D* panel;
    QLabel* inner;
    QLineEdit* edit;
    StatusHelp* help;
    std::vector<QString> written;
    std::vector<HelpRequest> asked;
    HelpHandler previous;
};

TEST_F(StatusHelpTest, EachEntryAnswersOnlyItsOwnEvents) {
    list->setFocus();
    written.clear();
    // Tabbing to edit must write nothing, as the surrounding panel answers to the mouse only;
    // tabbing back writes "list", the first expected text.
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    // The list answers to focus only, so hovering over it adds nothing. Moving onto inner and then
    // onto the bare panel must give "panel" once in total, not twice.
    QTest::mouseMove(list->viewport(), QPoint(5, 5));
    QTest::mouseMove(label, QPoint(5, 5));
    QTest::mouseMove(inner, QPoint(5, 5));
    QTest::mouseMove(panel, QPoint(100, 120));
    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_EQ(written, (std::vector<QString>{QStringLiteral("list"), QStringLiteral("label"), QStringLiteral("panel"),
                                             QStringLiteral("button")}));
}

TEST_F(StatusHelpTest, F1AsksForTheFocusedControlsTopicElseAnAncestorsElseTheWindows) {
    struct Row {
        QWidget* focus;
        int context;
    };
    // The button has topic 5 itself, edit takes 7 from its panel, and the list's own 0 counts as
    // no topic, so the window's 3 is asked for.
    for (const Row& row : {Row{button, 5}, Row{edit, 7}, Row{list, 3}}) {
        asked.clear();
        row.focus->setFocus();
        QTest::keyClick(row.focus, Qt::Key_F1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].context, row.context);
        EXPECT_EQ(asked[0].file, QStringLiteral("/help/file"));
    }
}

}  // namespace
}  // namespace platform::forms
