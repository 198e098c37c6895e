#pragma once

#include "PictureLoading.h"

#include <QStringList>

#include <vector>

class PictureWidget;

// Shows the picture in the cell; one that could not be read leaves it empty.
void ShowPictureInCell(const LoadedPicture& picture, PictureWidget& cell);

// Shows picture k in cell k; returns the errors of the files that failed.
[[nodiscard]] QStringList ShowPicturesInCells(const std::vector<LoadedPicture>& pictures,
                                              const std::vector<PictureWidget*>& cells);

// Tells the operator, in one message, every picture that could not be read.
void ReportUnreadPictures(const QStringList& errors);
