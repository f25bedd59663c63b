// The help: every topic number of the windows has its page and every link of the
// pages leads to a page; the help file's name finds its pages in AppDir, beside the
// program or installed; the window opens at a topic, navigates with its buttons,
// closes on Esc; F1 in a window reaches the focused control's topic.
#include "platform/forms/help.h"
#include "platform/forms/status_help.h"
#include "saver/setup/help_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using namespace morlo::setup;

// The specified topics and the program's own (20, the picture options).
const int kTopics[] = {7, 9, 10, 13, 14, 16, 18, 20};

// The pages are looked for in a "help" folder next to the test binary. The tests compare full path
// strings, so this path has to be spelled the way helpPage spells its results.
QString builtHelp() { return QDir(QCoreApplication::applicationDirPath()).filePath("help"); }

// A help file in an AppDir that holds no pages of its own.
class Help : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with the path of
    // a directory that was not created.
    void SetUp() override { ASSERT_TRUE(appDir.isValid()); }
    // No test writes this file; only its path counts. Its folder is the first one searched and its
    // base name picks the pages: "morlo211" with topic 14 gives "morlo211-14.html", with topic 0
    // "morlo211.html".
    QString helpFile() const { return appDir.filePath("morlo211.hlp"); }
    QTemporaryDir appDir;
};

// The directory argument is left out here, so the pages come from the default search, which ends
// up beside the test program because AppDir is empty.
TEST_F(Help, EveryTopicHasItsOwnPageBesideTheProgram) {
    EXPECT_EQ(helpPage(helpFile(), 0), builtHelp() + "/morlo211.html");
    for (int topic : kTopics)
        EXPECT_EQ(helpPage(helpFile(), topic), builtHelp() + QStringLiteral("/morlo211-%1.html").arg(topic)) << topic;
    // Numbers without a page, a negative one included, fall back to the contents page instead of
    // giving an empty path.
    for (int unknown : {1, 8, 99, -3}) EXPECT_EQ(helpPage(helpFile(), unknown), builtHelp() + "/morlo211.html");
}

TEST_F(Help, EveryLinkOfThePagesLeadsToAPage) {
    const QDir dir(builtHelp());
    const QStringList pages = dir.entryList({"*.html"});
    // One page for each topic plus the contents page: 8 + 1 = 9. A new page therefore needs its
    // number in kTopics, and a new number needs its page, or this stops the test.
    ASSERT_EQ(pages.size(), static_cast<qsizetype>(std::size(kTopics)) + 1);
    // Takes everything between the quotes, so a link must be exactly the name of a page in the
    // folder. A link with a fragment, such as "morlo211-7.html#top", would fail the check below.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& page : pages) {
        QFile f(dir.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains("<title>")) << page.toStdString();
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " links to " << target.toStdString();
        }
    }
}

TEST_F(Help, PagesInAppDirComeFirstAndMissingPagesGiveNone) {
    QFile own(appDir.filePath("morlo211.html"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("<html><head><title>Own</title></head><body>own</body></html>");
    own.close();
    EXPECT_EQ(helpPage(helpFile(), 0), appDir.filePath("morlo211.html"));
    // AppDir holds only the contents page, yet topic 18 stays there and does not go on to the page
    // 18 beside the program. The folder is settled first, then the topic is looked up in it, so
    // pages of two folders never mix here.
    EXPECT_EQ(helpPage(helpFile(), 18), appDir.filePath("morlo211.html"));
    EXPECT_EQ(helpDirectories(helpFile()).first(), appDir.path());
    // Pages of another base name do not count: without "other.html" in a searched folder the
    // result is empty, not a morlo211 page.
    EXPECT_TRUE(helpPage(appDir.filePath("other.hlp"), 18).isEmpty());
}

// Builds an installation under a scratch prefix, with the program in bin and the pages in
// share/morlo/help. The third argument of helpPage takes the place of the running program's
// directory, so the test binary's own help folder stays out of the search.
TEST_F(Help, InstalledPagesAreFoundFromTheInstalledProgram) {
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("bin")));
    const QString installed = prefix.filePath("share/morlo/help");
    ASSERT_TRUE(QDir().mkpath(installed));
    for (const QString& page : QDir(builtHelp()).entryList({"*.html"}))
        ASSERT_TRUE(QFile::copy(QDir(builtHelp()).filePath(page), QDir(installed).filePath(page)));
    const QString program = prefix.filePath("bin");
    // The expected path holds no "..", so the way from bin up to share has to come back as a
    // cleaned path.
    EXPECT_EQ(helpPage(helpFile(), 13, program), installed + "/morlo211-13.html");
    EXPECT_EQ(helpPage(helpFile(), 0, program), installed + "/morlo211.html");

    // A help folder beside the program (the build tree) comes before the installed one.
    const QString beside = prefix.filePath("bin/help");
    ASSERT_TRUE(QDir().mkpath(beside));
    ASSERT_TRUE(QFile::copy(QDir(builtHelp()).filePath("morlo211.html"), beside + "/morlo211.html"));
    // Topic 13 has a page in the installed folder, but the folder beside the program wins with its
    // contents page alone, by the same folder-first rule as for AppDir.
    EXPECT_EQ(helpPage(helpFile(), 13, program), beside + "/morlo211.html");
}

TEST_F(Help, WindowOpensAtTheTopicAndNavigates) {
    HelpWindow w;
    w.showTopic(helpFile(), 14);
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentPage(), builtHelp() + "/morlo211-14.html");
    EXPECT_TRUE(w.windowTitle().contains("Transition effects"));
    // The topic a fresh window opens at is the start of its history, so there is nothing to go
    // back to until Contents is pressed.
    EXPECT_FALSE(w.cmdBack->isEnabled());

    QTest::mouseClick(w.cmdContents, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), builtHelp() + "/morlo211.html");
    ASSERT_TRUE(w.cmdBack->isEnabled());
    QTest::mouseClick(w.cmdBack, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), builtHelp() + "/morlo211-14.html");

    // The key goes to the browser inside the window, not to the window itself, so Esc has to work
    // while the text has the focus.
    QTest::keyClick(w.Browser, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    // A closed window can be used again: showTopic has to bring it back before the Close button is
    // tried.
    w.showTopic(helpFile(), 16);
    QTest::mouseClick(w.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Help, OverAModalWindowItCanBeUsedAndGoesWithIt) {
    installHelpWindow();
    auto dialog = std::make_unique<QDialog>();
    auto* button = new QPushButton("Select", dialog.get());
    // Owned by the dialog, as a window's status help is.
    new platform::forms::StatusHelp(dialog.get(), {{button, "fx", platform::forms::HelpOn::Both, 14}},
                                    [](const QString&) {}, helpFile(), 0);
    // Set before show(), because Qt ignores a change of modality on a visible window. An
    // application-modal dialog blocks input to windows that are not its descendants, which is why
    // the help window must become its child.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setGeometry(4, 20, 100, 200);
    dialog->show();
    // Keyboard focus takes effect only in an active window, so F1 has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_F1);
    // The help window is deleted together with the dialog. QPointer turns null then, where a plain
    // pointer would dangle.
    QPointer<HelpWindow> shown = &helpWindow();
    ASSERT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->parentWidget(), dialog.get());
    // Beside the dialog, not over it.
    EXPECT_FALSE(shown->frameGeometry().intersects(dialog->frameGeometry()));
    QTest::mouseClick(shown->cmdContents, Qt::LeftButton);
    EXPECT_EQ(shown->currentPage(), builtHelp() + "/morlo211.html");
    // Deleting the dialog deletes its children, the help window among them. The next helpWindow()
    // call must then give a new window and not a reference to the deleted one.
    dialog.reset();
    EXPECT_TRUE(shown.isNull());
    helpWindow().showTopic(helpFile(), 9);
    EXPECT_EQ(helpWindow().currentPage(), builtHelp() + "/morlo211-9.html");
    helpWindow().close();
    // The handler is process-wide, so it is taken out again before other tests run.
    platform::forms::setHelpHandler({});
}

TEST_F(Help, MissingPagesAreToldInTheWindow) {
    HelpWindow w;
    w.showTopic(appDir.filePath("other.hlp"), 7);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.currentPage().isEmpty());
    // The message names the contents page although topic 7 was asked for. Only its start is
    // compared, since the folders listed after it depend on the machine.
    EXPECT_TRUE(w.Browser->toPlainText().startsWith("The help pages (other.html) were not found in:"));
    w.close();
}

TEST_F(Help, F1ReachesTheFocusedControlsTopicElseTheContents) {
    installHelpWindow();
    QWidget window;
    auto* withTopic = new QPushButton("Select", &window);
    auto* withoutTopic = new QPushButton("OK", &window);
    withoutTopic->move(0, 40);
    using platform::forms::HelpOn;
    // Declared after the window and so destroyed before it. The help object then leaves its parent
    // in time, and the window does not try to delete an object on the stack.
    platform::forms::StatusHelp help(&window, {{withTopic, "fx", HelpOn::Both, 14}, {withoutTopic, "ok", HelpOn::Both, 0}},
                                     [](const QString&) {}, helpFile(), 0);
    window.show();

    const struct {
        QPushButton* focus;
        const char* page;
    } cases[] = {{withTopic, "/morlo211-14.html"}, {withoutTopic, "/morlo211.html"}};
    for (const auto& c : cases) {
        // Closed before each press, so that a visible window proves this F1 opened it and is not
        // left over from the round before.
        helpWindow().close();
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_F1);
        EXPECT_TRUE(helpWindow().isVisible()) << c.page;
        EXPECT_EQ(helpWindow().currentPage(), builtHelp() + c.page);
    }
    helpWindow().close();
    platform::forms::setHelpHandler({});
}

}  // namespace
