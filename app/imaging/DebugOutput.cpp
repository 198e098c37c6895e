#include "DebugOutput.h"

#include "Messages.h"
#include "WorkPath.h"

#include <QDir>

void DebugOutput::message(const QString& text) const
{
    if (enabled_)
        ShowMessage(text);
}

void DebugOutput::picture(const QString& name, const QImage& bitmap) const
{
    if (enabled_)
        bitmap.convertToFormat(QImage::Format_RGB888).save(
            WorkPath(workDir_, "\\temp\\" + name + ".bmp"), "BMP");
}

void DebugOutput::prepareFolder() const
{
    if (!enabled_)
        return;
    const QString folder = WorkPath(workDir_, QStringLiteral("\\temp"));
    if (!QDir().mkpath(folder))
        ShowMessage("Cannot create the following folder for debug output: " + folder);
}
