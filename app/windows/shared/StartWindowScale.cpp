#include "StartWindowScale.h"

#include "WindowScale.h"
#include "WorkPath.h"

#include <QGuiApplication>
#include <QScreen>

void ApplyWindowScale(int& argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    QStringList findings; // told by the main window, which reads the file again
    const WindowScale scale =
        ReadWindowScale(IniFile::load(WorkPath(CurrentWorkDir(), QStringLiteral("\\conf\\Main.cf"))), findings);
    double factor = scale.factor;
    if (scale.automatic) {
        // The screen's room is known only to an application: a short-lived one asks.
        const QGuiApplication probe(argc, argv);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            factor = ScaleForScreen(scale, screen->availableGeometry().size());
    }
    if (factor != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(factor));
}
