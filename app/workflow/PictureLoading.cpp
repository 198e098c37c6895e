#include "PictureLoading.h"

#include "ImageControl.h"
#include "Messages.h"
#include "PictureFile.h"
#include "PictureWidget.h"

#include <future>

namespace {

LoadedPicture LoadOne(const QString& path, QSize atLeast)
{
    LoadedPicture loaded;
    try {
        LoadPictureFile(loaded.bitmap, path, atLeast);
    } catch (const std::bad_alloc&) {
        loaded.error = QStringLiteral("内存不足，无法读取图像：") + path;
    } catch (const std::exception& error) {
        loaded.error = QString::fromUtf8(error.what());
    }
    return loaded;
}

} // namespace

std::vector<LoadedPicture> LoadPicturesInParallel(const QStringList& paths, QSize atLeast)
{
    std::vector<std::future<LoadedPicture>> pending;
    pending.reserve(paths.size());
    for (const QString& path : paths)
        pending.push_back(std::async(std::launch::async, LoadOne, path, atLeast));
    std::vector<LoadedPicture> pictures;
    pictures.reserve(paths.size());
    for (auto& picture : pending)
        pictures.push_back(picture.get());
    return pictures;
}

void ShowPicturesInCells(const std::vector<LoadedPicture>& pictures,
                         const std::vector<PictureWidget*>& cells)
{
    QStringList errors;
    for (size_t k = 0; k < pictures.size() && k < cells.size(); ++k) {
        ImageControl& control = cells[k]->control();
        if (pictures[k].error.isEmpty()) {
            ShowBitmapInImage(control, pictures[k].bitmap);
        } else {
            control.picture = QImage();
            errors << pictures[k].error;
        }
        cells[k]->refresh();
    }
    if (!errors.isEmpty())
        ShowMessage(errors.join('\n'));
}
