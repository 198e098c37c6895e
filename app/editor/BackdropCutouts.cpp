#include "BackdropCutouts.h"

#include "Bitmap24.h"
#include "Resize.h"

#include <QThreadPool>
#include <QtConcurrent/qtconcurrenttask.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

SharedCutout Solve(const QImage& photo, const std::optional<FacePoints>& face, const MatteMarks& marks)
{
    auto solved = std::make_shared<SolvedCutout>();
    try {
        CutoutResult result = CutOutPerson(photo, {face, marks.strokes, marks.edgeWidth});
        solved->refusal = result.refusal;
        solved->full = std::move(result.cutout);
    } catch (const std::exception& error) {
        // Out of memory on a huge photo, say: the edit goes on without a new backdrop.
        solved->full.reset();
        solved->refusal = QStringLiteral("无法换底色：%1").arg(QString::fromLocal8Bit(error.what()));
    }
    if (!solved->full && solved->refusal.isEmpty())
        solved->refusal = QStringLiteral("无法从照片中抠出人像");
    return solved;
}

// What a source of `size` is scaled by for the picture's solve.
double PreviewScale(QSize size)
{
    const double pixels = double(size.width()) * size.height();
    return pixels > BackdropCutouts::PreviewPixels ? std::sqrt(BackdropCutouts::PreviewPixels / pixels) : 1.0;
}

std::optional<FacePoints> Scaled(std::optional<FacePoints> face, double scale)
{
    if (face) {
        face->leftEye *= scale;
        face->rightEye *= scale;
        face->chin *= scale;
        for (QPointF& point : face->jaw)
            point *= scale;
    }
    return face;
}

MatteMarks Scaled(MatteMarks marks, double scale)
{
    for (MatteStroke& stroke : marks.strokes) {
        stroke.width *= scale;
        for (QPointF& point : stroke.points)
            point *= scale;
    }
    marks.edgeWidth *= scale;
    return marks;
}

SharedCutout SolveSmall(const QImage& small, double scale, const std::optional<FacePoints>& face,
                        const MatteMarks& marks)
{
    return Solve(small, Scaled(face, scale), Scaled(marks, scale));
}

} // namespace

std::optional<Cutout> SolvedCutout::at(QSize size) const
{
    if (!full || full->matte.size() == size)
        return full;
    return ScaledCutout(*full, size);
}

Cutout ScaledCutout(const Cutout& cutout, QSize size)
{
    QImage foreground = Bitmap24Copy(cutout.foreground);
    ResizeBitmap(foreground, size.width(), size.height());
    // The matte goes through the same stretch as the photo, as three equal channels.
    QImage matte = cutout.matte.convertToFormat(Bitmap24Format);
    ResizeBitmap(matte, size.width(), size.height());
    return {matte.convertToFormat(QImage::Format_Grayscale8), foreground, cutout.backdrop};
}

SharedCutout BackdropCutouts::Entry::best() const
{
    if (full.isFinished())
        return full.result();
    return preview.isFinished() ? preview.result() : nullptr;
}

void BackdropCutouts::begin(const QImage& source)
{
    source_ = source;
    small_ = QImage();
    face_.reset();
    assessment_.reset();
    entries_.clear();
    stretched_.clear();
}

void BackdropCutouts::setFace(const std::optional<FacePoints>& face)
{
    face_ = face;
    assessment_.reset();
    entries_.clear();
    stretched_.clear();
}

const BackdropAssessment& BackdropCutouts::assessment()
{
    // The border tells as much made small, and the window does not wait for a 20-megapixel look.
    if (!assessment_)
        assessment_ = AssessBackdrop(small(), Scaled(face_, PreviewScale(source_.size())));
    return *assessment_;
}

const QImage& BackdropCutouts::small()
{
    if (small_.isNull() && !source_.isNull()) {
        small_ = Bitmap24Copy(source_);
        ScaleBitmap(small_, PreviewScale(source_.size()));
    }
    return small_;
}

QFuture<SharedCutout> BackdropCutouts::solve(const MatteMarks& marks)
{
    if (const Entry* known = find(marks))
        return known->preview;
    if (int(entries_.size()) >= kept()) {
        // Forgotten marks need no solve: one still waiting for a thread never starts.
        entries_.front().preview.cancel();
        entries_.front().full.cancel();
        entries_.pop_front();
    }
    const double scale = PreviewScale(source_.size());
    if (scale == 1.0) {
        const QFuture<SharedCutout> only = QtConcurrent::task(&Solve).withArguments(source_, face_, marks).spawn();
        entries_.push_back({marks, only, only});
        return only;
    }
    // Full-size solves run one at a time, the newest first, so a thread stays
    // free for the picture's.
    static QThreadPool fullSize;
    fullSize.setMaxThreadCount(1);
    const QFuture<SharedCutout> full = QtConcurrent::task(&Solve)
                                           .withArguments(source_, face_, marks)
                                           .onThreadPool(fullSize)
                                           .withPriority(++asked_)
                                           .spawn();
    const QFuture<SharedCutout> preview =
        QtConcurrent::task(&SolveSmall).withArguments(small(), scale, face_, marks).spawn();
    entries_.push_back({marks, preview, full});
    return preview;
}

QFuture<SharedCutout> BackdropCutouts::fullSolve(const MatteMarks& marks) const
{
    const Entry* known = find(marks);
    return known ? known->full : QFuture<SharedCutout>();
}

SharedCutout BackdropCutouts::finished(const MatteMarks& marks) const
{
    const Entry* known = find(marks);
    return known ? known->best() : nullptr;
}

bool BackdropCutouts::solvedFully(const MatteMarks& marks) const
{
    const Entry* known = find(marks);
    return known && known->full.isFinished();
}

SharedCutout BackdropCutouts::newestFinished() const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (SharedCutout best = entry->best())
            return best;
    return nullptr;
}

SharedCutout BackdropCutouts::wait(const MatteMarks& marks)
{
    solve(marks);
    return fullSolve(marks).result();
}

std::optional<Cutout> BackdropCutouts::stretched(const SharedCutout& solved, QSize shown)
{
    for (const Stretched& known : stretched_)
        if (known.solved.lock() == solved && known.shown == shown)
            return known.cutout;
    std::optional<Cutout> cutout = solved->at(shown);
    // The editor's picture, its dense twin and the dialog's, for a solve or two.
    if (stretched_.size() >= 2 * Kept)
        stretched_.pop_front();
    stretched_.push_back({solved, shown, cutout});
    return cutout;
}

int BackdropCutouts::kept() const
{
    const double bytes = 4.0 * source_.width() * source_.height();
    return int(std::clamp(std::floor(KeptBytes / std::max(bytes, 1.0)), 1.0, double(Kept)));
}

const BackdropCutouts::Entry* BackdropCutouts::find(const MatteMarks& marks) const
{
    for (const Entry& entry : entries_)
        if (entry.marks == marks)
            return &entry;
    return nullptr;
}
