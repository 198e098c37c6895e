#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// A picture file read for showing, or why it could not be read.
struct LoadedPicture {
    QImage bitmap;
    QString error; // empty when the bitmap was read
};

// Reads the files at the same time, one thread each. A JPEG file decodes at the
// smallest reduced scale that is still at least `atLeast`, which is all a
// thumbnail of that size needs.
[[nodiscard]] std::vector<LoadedPicture> LoadPicturesInParallel(const QStringList& paths,
                                                                QSize atLeast);

class PictureWidget;

// Shows picture k in cell k, shrunk to fit; a picture that could not be read
// leaves its cell empty. Then tells the operator every file that failed.
void ShowPicturesInCells(const std::vector<LoadedPicture>& pictures,
                         const std::vector<PictureWidget*>& cells);
