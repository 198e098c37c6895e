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

// The main window's background, buttons, thumbnail frame and custom template entry.
[[nodiscard]] std::vector<NamedPicture> MainWindowPictures();

// The editor's background and buttons; the dialogs borrow its OK and cancel.
[[nodiscard]] std::vector<NamedPicture> EditorPictures();

// A thumbnail per template that shows its layout: the paper, its photo
// positions and caption places, named as the template's INDEX_PIC says.
[[nodiscard]] std::vector<NamedPicture> TemplateThumbnails(const QList<TTemplate>& templates);

// The program's icon for the desktop menu, 256 x 256 with a transparent corner.
[[nodiscard]] QImage ApplicationIcon();
