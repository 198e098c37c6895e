/*
 * Moves the window only while the caller's `placed` flag is false, then shows, raises and
 * activates it.
 */
#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

void ShowInFront(QWidget& window, bool& placed)
{
    if (!placed) {
        if (const QScreen* desktop = window.screen())
            window.move(desktop->availableGeometry().center() - window.rect().center());
        placed = true;
    }
    window.show();
    window.raise();
    window.activateWindow();
}
