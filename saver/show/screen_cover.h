// The black windows a show puts over the screens: the guard of a protected show
// covers every screen with them (the primary one's carries the show's caption and
// hosts the show), a show of its own covers the screens besides its own window. They
// are windows no window manager handles (it could frame, close or iconify them),
// painted black by the X server itself (the program keeps no picture of them), and
// hold small windows of the program's own (a prompt, a line of text) in their
// middle. What the user does on one goes to `CoverInput`, told whether it happened
// on the primary screen.
#pragma once

#include <QObject>
#include <QString>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

class QScreen;

namespace morlo::show {

class CoverText;

// The primary cover's caption, which a second start raises and the end-to-end suite
// looks for.
inline const QString kPrimaryCoverTitle = QStringLiteral("Morlo Slideshow Screensaver");

struct CoverInput {
    std::function<void(QKeyEvent*, bool primary)> key;
    std::function<void(QMouseEvent*, bool primary)> mouse;
};

class ScreenCover : public QWindow {
public:
    ScreenCover(QScreen* screen, bool primary, CoverInput input);
    ~ScreenCover() override;
    QScreen* covered() const { return screen_; }
    bool primary() const { return primary_; }

    // `w` drawn in the middle of the cover, inside it, until it is deleted.
    void hold(QWindow* w);
    // A line of white text in the middle; none for an empty one.
    void say(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void exposeEvent(QExposeEvent*) override {}

private:
    QScreen* screen_;
    bool primary_;
    CoverInput input_;
    std::unique_ptr<CoverText> text_;
};

class ScreenCovers : public QObject {
public:
    enum class Primary { Covered, LeftToTheShow };

    ScreenCovers(CoverInput input, Primary primary);
    ~ScreenCovers() override;

    // Covers the screens, also those plugged in later, until hideAll().
    void showAll();
    void hideAll();

    ScreenCover* primary() const;
    // The primary screen's cover first.
    std::vector<ScreenCover*> all() const;
    // The pointer over the covers: hidden, or the arrow while a prompt is up.
    void showPointer(bool shown);
    // Every cover says `text` (none for an empty one), also those made later.
    void say(const QString& text);
    // The cover whose X window was destroyed under it, made anew on its screen.
    void remake(quint32 window);

private:
    void add(QScreen* screen);
    void remove(QScreen* screen);

    CoverInput input_;
    Primary primary_;
    bool shown_ = false;
    bool pointer_ = false;
    QString text_;
    std::vector<std::unique_ptr<ScreenCover>> covers_;
};

}  // namespace morlo::show
