#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

// Lets a borderless window be dragged by its title area, the band of
// `titleHeight` pixels at its top. Presses there, on the window or on a
// widget given to watch() (such as its background picture), move the window:
// by the window system where it can, else by following the mouse.
class TitleBarDrag : public QObject {
public:
    TitleBarDrag(QWidget* window, int titleHeight);
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    int titleHeight_;
    std::optional<QPoint> grab_; // the mouse's place in the window while dragged
};
