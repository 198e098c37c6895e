#include "InterfacePictures.h"

#include "PictureFile.h"
#include "WorkPath.h"

QImage InterfacePictures::operator()(const QString& name)
{
    QImage picture;
    try {
        LoadPictureFile(picture, WorkPath(workDir_, QStringLiteral("\\image\\") + name));
    } catch (const std::exception& error) {
        errors_ << QString::fromUtf8(error.what());
    }
    return picture;
}
