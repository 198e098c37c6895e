#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Calls `changed` with the window's new device pixel ratio whenever the window
// comes onto a screen of another density (dragged from a laptop to a 4K screen),
// so it can paint its pictures afresh for it.
class ScreenDensity : public QObject {
public:
    ScreenDensity(QWidget& window, std::function<void(double)> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget& window_;
    std::function<void(double)> changed_;
    double ratio_;
    bool watching_ = false;
};
