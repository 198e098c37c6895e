/*
 * Runs one pool task per path and brings its result back through a queued call, so arrive runs on
 * this object's thread. load belongs on that thread too, as pending_ and errors_ have no lock.
 * Each load raises page_, and tasks or arrivals with an older number are ignored.
 */
#include "ThumbnailLoader.h"

#include <QMetaObject>

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
{
    pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Tasks hold this, so the pool must drain before the members go; the raised number lets tasks
    // not yet past their check return early.
    ++page_;
    pool_.clear();
    pool_.waitForDone();
}

void ThumbnailLoader::load(const QStringList& paths, QSize cell, double ratio)
{
    const int page = ++page_;
    pool_.clear();
    pending_ = int(paths.size());
    errors_.clear();
    for (int index = 0; index < paths.size(); ++index) {
        pool_.start([this, page, index, path = paths[index], cell, ratio] {
            if (page != page_)
                return; // the operator has moved on
            const LoadedPicture picture = LoadThumbnail(path, cell, ratio);
            QMetaObject::invokeMethod(this, [this, page, index, picture] { arrive(page, index, picture); },
                                      Qt::QueuedConnection);
        });
    }
    // Without tasks, arrive would never emit this.
    if (paths.isEmpty())
        emit finished({});
}

void ThumbnailLoader::arrive(int page, int index, const LoadedPicture& picture)
{
    if (page != page_)
        return;
    if (!picture.error.isEmpty())
        errors_ << picture.error;
    emit loaded(index, picture);
    if (--pending_ == 0)
        emit finished(errors_);
}
