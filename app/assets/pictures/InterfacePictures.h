#pragma once

#include "ConfigRecords.h"

#include <QImage>
#include <QString>

#include <vector>

// One picture of the interface and the file name it is saved under in image/.
struct NamedPicture {
    QString file;
    QImage image;
};

// Each picture is painted at `scale` pixels a point (1, 2 or 3), for screens of
// that density; its size in points is the same at every scale.

// The main window's background, buttons, thumbnail frame and custom template entry.
[[nodiscard]] std::vector<NamedPicture> MainWindowPictures(double scale = 1);

// The editor's background and buttons; the dialogs borrow its OK and cancel.
[[nodiscard]] std::vector<NamedPicture> EditorPictures(double scale = 1);

// A thumbnail per template that shows its layout: the paper, its photo
// positions and caption places, named as the template's INDEX_PIC says.
[[nodiscard]] std::vector<NamedPicture> TemplateThumbnails(const QList<TTemplate>& templates,
                                                          double scale = 1);

// The program's icon for the desktop menu, 256 x 256 with a transparent corner.
[[nodiscard]] QImage ApplicationIcon();
