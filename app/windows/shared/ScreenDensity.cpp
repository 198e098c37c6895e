#include "ScreenDensity.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

ScreenDensity::ScreenDensity(QWidget& window, std::function<void(double)> changed)
    : QObject(&window), window_(window), changed_(std::move(changed)),
      ratio_(window.devicePixelRatioF())
{
    window.installEventFilter(this);
}

void ScreenDensity::check()
{
    const double ratio = window_.devicePixelRatioF();
    if (ratio == ratio_)
        return;
    ratio_ = ratio;
    changed_(ratio);
}

bool ScreenDensity::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return false;
    if (event->type() == QEvent::ScreenChangeInternal) {
        check();
    } else if (event->type() == QEvent::Show && !watching_ && window_.windowHandle()) {
        // The window exists once shown; the widget hears of a screen change too,
        // and a second word of the same change finds the ratio already taken.
        watching_ = true;
        connect(window_.windowHandle(), &QWindow::screenChanged, this, [this] { check(); });
        check();
    }
    return false;
}
