#include "PictureLoading.h"

#include "ImageControl.h"
#include "MemoryBudget.h"
#include "PictureFile.h"

#include <future>

namespace {

MemoryBudget& ThumbnailBudget()
{
    static MemoryBudget budget(ThumbnailMemoryBudget);
    return budget;
}

} // namespace

LoadedPicture LoadThumbnail(const QString& path, QSize cell, double ratio)
{
    LoadedPicture loaded;
    if (path.isEmpty())
        return loaded;
    try {
        ImageControl control{0, 0, cell.width(), cell.height(), {}, {}, ratio};
        const QSize pixels = control.pixelSize();
        const BudgetShare share(ThumbnailBudget(), PictureMemoryNeeded(path, pixels));
        QImage picture;
        LoadPictureFile(picture, path, pixels);
        ShowBitmapInImage(control, picture);
        loaded.bitmap = control.picture;
    } catch (const std::bad_alloc&) {
        loaded.error = PictureFileError(path, QStringLiteral("内存不足")).what();
    } catch (const std::exception& error) {
        loaded.error = QString::fromUtf8(error.what());
    }
    return loaded;
}

std::vector<LoadedPicture> LoadPicturesInParallel(const QStringList& paths, QSize cell, double ratio)
{
    std::vector<std::future<LoadedPicture>> pending;
    pending.reserve(paths.size());
    for (const QString& path : paths)
        pending.push_back(std::async(std::launch::async, LoadThumbnail, path, cell, ratio));
    std::vector<LoadedPicture> pictures;
    pictures.reserve(paths.size());
    for (auto& picture : pending)
        pictures.push_back(picture.get());
    return pictures;
}
