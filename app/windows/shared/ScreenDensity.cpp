#include "ScreenDensity.h"

#include <QEvent>
#include <QWidget>

ScreenDensity::ScreenDensity(QWidget& window, std::function<void(double)> changed)
    : QObject(&window), window_(window), changed_(std::move(changed)),
      ratio_(window.devicePixelRatioF())
{
    window.installEventFilter(this);
}

bool ScreenDensity::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::ScreenChangeInternal) {
        const double ratio = window_.devicePixelRatioF();
        if (ratio != ratio_) {
            ratio_ = ratio;
            changed_(ratio);
        }
    }
    return QObject::eventFilter(watched, event);
}
