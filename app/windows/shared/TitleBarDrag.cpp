/*
 * Lets a window be moved by its title area, filtering the mouse events of the watched widgets. A
 * press tries the system's own move first; only if that is unavailable does grab_ hold an offset
 * and later moves get handled here.
 */
#include "TitleBarDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TitleBarDrag::TitleBarDrag(QWidget* window, int titleHeight)
    : QObject(window), window_(window), titleHeight_(titleHeight)
{
    watch(window);
}

void TitleBarDrag::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool TitleBarDrag::eventFilter(QObject*, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton || window_->mapFromGlobal(global).y() >= titleHeight_)
            return false;
        // Wayland moves windows only this way; platforms without it follow the mouse.
        QWindow* handle = window_->windowHandle();
        // For a window at (100, 50) pressed at (130, 60) the offset is (30, 10); a pointer at
        // (200, 100) then puts the window at (170, 90).
        if (!handle || !handle->startSystemMove())
            grab_ = global - window_->pos();
        return true;
    }
    if (!grab_)
        return false;
    if (type == QEvent::MouseMove)
        window_->move(global - *grab_);
    else
        grab_.reset();
    return true;
}
