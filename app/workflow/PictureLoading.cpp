/*
 * Reads picture files into thumbnails on threads of their own and puts them into preview cells.
 * LoadPicturesInParallel starts one LoadThumbnail for each path; that turns exceptions into an
 * error text, so one unreadable file does not lose the others. The threads share one memory
 * budget. ShowPicturesInCells returns the error texts, which ReportUnreadPictures joins into a
 * single message.
 */
#include "PictureLoading.h"

#include "ImageControl.h"
#include "MemoryBudget.h"
#include "Messages.h"
#include "PictureFile.h"
#include "PictureWidget.h"

#include <future>

namespace {

MemoryBudget& ThumbnailBudget()
{
    // Being local and static, the budget is created once even when several loading threads get
    // here together.
    static MemoryBudget budget(ThumbnailMemoryBudget);
    return budget;
}

} // namespace

LoadedPicture LoadThumbnail(const QString& path, QSize cell)
{
    LoadedPicture loaded;
    if (path.isEmpty())
        return loaded;
    try {
        // The share is taken before the decode and lives to the end of the try block, so it also
        // covers the shrinking.
        const BudgetShare share(ThumbnailBudget(), PictureMemoryNeeded(path, cell));
        QImage picture;
        LoadPictureFile(picture, path, cell);
        ImageControl control{0, 0, cell.width(), cell.height(), {}, {}};
        ShowBitmapInImage(control, picture);
        loaded.bitmap = control.picture;
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too, so its handler must come first to give its own text.
        loaded.error = PictureFileError(path, QStringLiteral("内存不足")).what();
    } catch (const std::exception& error) {
        loaded.error = QString::fromUtf8(error.what());
    }
    return loaded;
}

std::vector<LoadedPicture> LoadPicturesInParallel(const QStringList& paths, QSize cell)
{
    std::vector<std::future<LoadedPicture>> pending;
    pending.reserve(paths.size());
    for (const QString& path : paths)
        pending.push_back(std::async(std::launch::async, LoadThumbnail, path, cell));
    std::vector<LoadedPicture> pictures;
    pictures.reserve(paths.size());
    // get() waits for each picture in turn, so the results keep the order of `paths` whichever
    // finishes first.
    for (auto& picture : pending)
        pictures.push_back(picture.get());
    return pictures;
}

void ShowPictureInCell(const LoadedPicture& picture, PictureWidget& cell)
{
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
