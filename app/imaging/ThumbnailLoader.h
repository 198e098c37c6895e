#pragma once

#include "PictureLoading.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

// Loads the thumbnails of a grid page on worker threads (LoadThumbnail, within
// its memory budget) and hands each one back on the user-interface thread as
// it arrives, so the window answers while large files decode.
class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Starts loading the files for cells of `cell` points at `ratio` pixels a
    // point. Pictures of an earlier page that have not arrived yet are dropped.
    void load(const QStringList& paths, QSize cell, double ratio = 1.0);
    // Whether pictures of the latest page are still to arrive.
    [[nodiscard]] bool busy() const { return pending_ > 0; }

signals:
    // Picture `index` of the latest page.
    void loaded(int index, const LoadedPicture& picture);
    // Every picture of the latest page has arrived; `errors` names the files that failed.
    void finished(const QStringList& errors);

private:
    void arrive(int page, int index, const LoadedPicture& picture);

    QThreadPool pool_;
    std::atomic<int> page_{0};
    int pending_ = 0;
    QStringList errors_;
};
