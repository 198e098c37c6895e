/*
 * Shows a message in a modal box over the active window and returns once it is closed.
 */
#include "MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxSink::show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
