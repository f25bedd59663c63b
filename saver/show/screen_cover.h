// Black windows over every screen but the primary one, where the show runs. Keys
// and mouse movement on them go on to the show, as if they had happened there.
#pragma once

#include <QObject>
#include <QWidget>
#include <memory>
#include <vector>

class QScreen;

namespace morlo::show {

class ScreenCover : public QWidget {
public:
    ScreenCover(QScreen* screen, QWidget* show);
    QScreen* covered() const { return screen_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QScreen* screen_;
    QWidget* show_;
};

class ScreenCovers : public QObject {
public:
    explicit ScreenCovers(QWidget* show);
    ~ScreenCovers() override;

    // Covers the other screens, also those plugged in later, until hideAll().
    void showAll();
    void hideAll();

    std::vector<QWidget*> windows() const;

private:
    void add(QScreen* screen);
    void remove(QScreen* screen);

    QWidget* show_;
    bool shown_ = false;
    std::vector<std::unique_ptr<ScreenCover>> covers_;
};

}  // namespace morlo::show
