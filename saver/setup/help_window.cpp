/*
 * Finds the HTML page for a help request and shows it in one window that later requests use again.
 * `installHelpWindow` registers a handler; a request then goes through `helpWindow` to
 * `showTopic`, which asks `helpPage` for the file and, when there is none, shows a message listing
 * the searched directories. The window takes the active modal window as its parent, so it stays
 * usable beside it.
 */
#include "help_window.h"

#include "platform/forms/help.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace morlo::setup {

namespace {

QString contentsName(const QString& helpFile) { return QFileInfo(helpFile).completeBaseName() + ".html"; }

// `morlo.hlp` with context 14 gives `morlo-14.html`; only the last suffix of the file name is
// dropped.
QString topicName(const QString& helpFile, int context) {
    return QFileInfo(helpFile).completeBaseName() + QStringLiteral("-%1.html").arg(context);
}

// Beside the window that asked, where the screen has room for it, so both can be
// seen; else in the middle of the screen.
void placeBeside(QWidget* help, const QWidget* owner) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!owner || !screen) {
        platform::forms::CenterForm(help);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect beside = owner->frameGeometry();
    const QSize size = help->frameGeometry().size();
    // The inner `max` keeps the upper limit from falling below the lower one, which `std::clamp`
    // requires; help taller than the area starts at its top. With an area 1040 high from 0 and
    // help 640 high, an owner at 600 gives 400.
    const int top = std::clamp(beside.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    if (beside.right() + 1 + size.width() <= area.right() + 1)
        help->move(beside.right() + 1, top);
    else if (beside.left() - size.width() >= area.left())
        help->move(beside.left() - size.width(), top);
    else
        platform::forms::CenterForm(help);
}

}  // namespace

// Listed in order of search. A program directory `/opt/bin` gives `/opt/bin/help` and then
// `/opt/share/morlo/help`.
QStringList helpDirectories(const QString& helpFile, const QString& programDir) {
    const QString program = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    return {QFileInfo(helpFile).absolutePath(), QDir(program).filePath(QStringLiteral("help")),
            QDir::cleanPath(program + QStringLiteral("/../share/morlo/help"))};
}

// The first directory with the contents page settles the search: a missing topic falls back to
// that page, even if a later directory has the topic. An empty result means that no directory has
// a contents page.
QString helpPage(const QString& helpFile, int context, const QString& programDir) {
    for (const QString& dir : helpDirectories(helpFile, programDir)) {
        const QDir d(dir);
        if (!QFileInfo::exists(d.filePath(contentsName(helpFile)))) continue;
        const QString topic = d.filePath(topicName(helpFile, context));
        if (context != 0 && QFileInfo::exists(topic)) return topic;
        return d.filePath(contentsName(helpFile));
    }
    return {};
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Morlo Help"));
    cmdContents = new QPushButton(QStringLiteral("&Contents"), this);
    cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    Browser = new QTextBrowser(this);
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdContents);
    buttons->addWidget(cmdBack);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser);

    cmdBack->setEnabled(false);
    connect(Browser, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(cmdBack, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(cmdContents, &QPushButton::clicked, this, [this] {
        if (!contents_.isEmpty()) Browser->setSource(QUrl::fromLocalFile(contents_));
    });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QStringLiteral("Morlo Help: ") + Browser->documentTitle()); });
    resize(640, 600);
}

void HelpWindow::showTopic(const QString& helpFile, int context) {
    const QString page = helpPage(helpFile, context);
    contents_ = helpPage(helpFile, 0);
    if (page.isEmpty()) {
        Browser->setSource(QUrl());
        Browser->setPlainText(QStringLiteral("The help pages (%1) were not found in:\n\n%2")
                                  .arg(contentsName(helpFile), helpDirectories(helpFile).join('\n')));
        // Set after the browser calls, since the `sourceChanged` handler writes the title too.
        setWindowTitle(QStringLiteral("Morlo Help"));
    } else {
        Browser->setSource(QUrl::fromLocalFile(page));
    }
    // A window the modal window that asks does not own would be blocked by it: the
    // help moves to that window, above it, and can be read while the user works there.
    QWidget* owner = QApplication::activeModalWidget();
    // `Qt::Window` keeps it a separate window instead of a part inside its owner. `setParent` also
    // hides the widget, so the next line places it afresh; help that is still visible stays where
    // the user put it.
    if (owner && owner != parentWidget()) setParent(owner, Qt::Window);
    if (!isVisible()) placeBeside(this, owner);
    show();
    raise();
    activateWindow();
    Browser->setFocus();
}

QString HelpWindow::currentPage() const { return Browser->source().toLocalFile(); }

// A plain `QWidget` does not close on Esc by itself, as a dialog does.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

HelpWindow& helpWindow() {
    // Made once and kept to the end of the process, after the last window is gone.
    static QPointer<HelpWindow> window;
    // Deleting a parent window deletes this one with it; the `QPointer` then turns null and the
    // next request makes a new window.
    if (!window) window = new HelpWindow;
    return *window;
}

void installHelpWindow() {
    platform::forms::setHelpHandler(
        [](const platform::forms::HelpRequest& request) { helpWindow().showTopic(request.file, request.context); });
}

}  // namespace morlo::setup
