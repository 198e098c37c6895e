/*
 * Moves loaded pictures into their widgets and gathers the load errors, leaving it to the caller
 * to report them together through ReportUnreadPictures.
 */
#include "PictureCells.h"

#include "ImageControl.h"
#include "Messages.h"
#include "PictureWidget.h"

void ShowPictureInCell(const LoadedPicture& picture, PictureWidget& cell)
{
    // Clearing matters because cells are reused: the previous picture would otherwise stay.
    if (picture.bitmap.isNull())
        cell.control().picture = QImage();
    else
        ShowBitmapInImage(cell.control(), picture.bitmap);
    cell.refresh();
}

QStringList ShowPicturesInCells(const std::vector<LoadedPicture>& pictures,
                                const std::vector<PictureWidget*>& cells)
{
    QStringList errors;
    // Stops at the shorter list; cells beyond the pictures keep what they had.
    for (size_t k = 0; k < pictures.size() && k < cells.size(); ++k) {
        ShowPictureInCell(pictures[k], *cells[k]);
        if (!pictures[k].error.isEmpty())
            errors << pictures[k].error;
    }
    return errors;
}

void ReportUnreadPictures(const QStringList& errors)
{
    if (!errors.isEmpty())
        ShowMessage(errors.join('\n'));
}
