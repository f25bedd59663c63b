// The program's help viewer: the help requests of every window (F1) arrive here
// through the help seam and open the help's pages at the topic asked for.
//
// The help file keeps its name: "morlo211.hlp" stands for the pages "morlo211.html"
// (the contents) and "morlo211-<context>.html" (one per topic number). They are
// looked for in the help file's own directory (AppDir, so a portable copy can carry
// its help), then in "help" beside the program (the build tree), then in the
// program's installed "share/morlo/help".
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace morlo::setup {

// The directories searched for the pages of `helpFile`, in order; `programDir` is
// the program's own directory (empty: the running program's).
QStringList helpDirectories(const QString& helpFile, const QString& programDir = {});

// The page for a context number: the topic's own page, else the contents (also for
// context 0); empty when the help's pages are found nowhere.
QString helpPage(const QString& helpFile, int context, const QString& programDir = {});

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QPushButton* cmdContents;
    QPushButton* cmdBack;
    QPushButton* cmdClose;
    QTextBrowser* Browser;

    // Shows the page of `context` above the modal window that asked, which it then
    // belongs to (it closes with that window); a help whose pages are missing says so
    // in the window.
    void showTopic(const QString& helpFile, int context);
    // The page on show, empty when none.
    QString currentPage() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString contents_;
};

// The one help window of the program, made at the first request (again after the
// window it belonged to has gone).
HelpWindow& helpWindow();

// Makes the help window the program's help viewer.
void installHelpWindow();

}  // namespace morlo::setup
