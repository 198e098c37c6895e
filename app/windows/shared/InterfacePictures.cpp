/*
 * Loads the plain picture first and then prefers a dense one if it matches. Only a failure of the
 * plain picture is added to the errors, which accumulate over calls.
 */
#include "InterfacePictures.h"

#include "DensePictures.h"
#include "PictureFile.h"
#include "WorkPath.h"

QImage InterfacePictures::operator()(const QString& name)
{
    QImage picture;
    const QString path = WorkPath(workDir_, QStringLiteral("\\image\\") + name);
    try {
        LoadPictureFile(picture, path);
    } catch (const std::exception& error) {
        errors_ << QString::fromUtf8(error.what());
        return picture;
    }
    // A dense picture that is broken or of the wrong size leaves the 1x one in place.
    const DensePicture dense = PictureForDensity(path, ratio_);
    if (dense.scale == 1)
        return picture;
    try {
        QImage densePicture;
        LoadPictureFile(densePicture, dense.path);
        // For a 40 by 30 picture at scale 2 the dense one must be 80 by 60; its pixel ratio then
        // keeps it at 40 by 30 points.
        if (densePicture.size() == picture.size() * dense.scale) {
            densePicture.setDevicePixelRatio(dense.scale);
            return densePicture;
        }
    } catch (const std::exception&) {
    }
    return picture;
}
