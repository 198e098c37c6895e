#include "BackdropCutouts.h"

#include "Bitmap24.h"
#include "Resize.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

SharedCutout Solve(const QImage& source, const std::optional<FacePoints>& face, const MatteMarks& marks,
                   const QList<QSize>& shownSizes)
{
    auto solved = std::make_shared<SolvedCutout>();
    try {
        CutoutResult result = CutOutPerson(source, {face, marks.strokes, marks.edgeWidth});
        solved->refusal = result.refusal;
        if (result.cutout) {
            for (const QSize& size : shownSizes)
                if (size != source.size() && !size.isEmpty())
                    solved->shown.append(ScaledCutout(*result.cutout, size));
            solved->full = std::move(result.cutout);
        }
    } catch (const std::exception& error) {
        // Out of memory on a huge photo, say: the edit goes on without a new backdrop.
        solved->full.reset();
        solved->shown.clear();
        solved->refusal = QStringLiteral("无法换底色：%1").arg(QString::fromLocal8Bit(error.what()));
    }
    if (!solved->full && solved->refusal.isEmpty())
        solved->refusal = QStringLiteral("无法从照片中抠出人像");
    return solved;
}

} // namespace

std::optional<Cutout> SolvedCutout::at(QSize size) const
{
    if (!full)
        return std::nullopt;
    if (full->matte.size() == size)
        return full;
    for (const Cutout& cutout : shown)
        if (cutout.matte.size() == size)
            return cutout;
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

void BackdropCutouts::begin(const QImage& source)
{
    source_ = source;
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
    if (!assessment_)
        assessment_ = AssessBackdrop(source_, face_);
    return *assessment_;
}

QFuture<SharedCutout> BackdropCutouts::solve(const MatteMarks& marks)
{
    if (const Entry* known = find(marks))
        return known->future;
    if (int(entries_.size()) >= Kept)
        entries_.pop_front();
    entries_.push_back({marks, QtConcurrent::run(Solve, source_, face_, marks, shownSizes_)});
    return entries_.back().future;
}

SharedCutout BackdropCutouts::finished(const MatteMarks& marks) const
{
    const Entry* known = find(marks);
    return known && known->future.isFinished() ? known->future.result() : nullptr;
}

SharedCutout BackdropCutouts::newestFinished() const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (entry->future.isFinished())
            return entry->future.result();
    return nullptr;
}

SharedCutout BackdropCutouts::wait(const MatteMarks& marks)
{
    return solve(marks).result();
}

std::optional<Cutout> BackdropCutouts::stretched(const SharedCutout& solved, QSize size, QSize shown)
{
    for (const Stretched& known : stretched_)
        if (known.solved.lock() == solved && known.size == size && known.shown == shown)
            return known.cutout;
    std::optional<Cutout> cutout = solved->at(size);
    if (cutout && cutout->matte.size() != shown)
        cutout = ScaledCutout(*cutout, shown);
    // The editor's picture, its dense twin and the dialog's, for a solve or two.
    if (stretched_.size() >= 2 * Kept)
        stretched_.pop_front();
    stretched_.push_back({solved, size, shown, cutout});
    return cutout;
}

const BackdropCutouts::Entry* BackdropCutouts::find(const MatteMarks& marks) const
{
    for (const Entry& entry : entries_)
        if (entry.marks == marks)
            return &entry;
    return nullptr;
}
