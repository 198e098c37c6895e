#include "PhotoEdit.h"

#include "ApplyStateGroup.h"
#include "BackdropSwap.h"
#include "Bitmap24.h"
#include "FaceFinder.h"
#include "FaceFit.h"
#include "Resize.h"
#include "Rounding.h"
#include "ZoomBound.h"

#include <algorithm>
#include <cmath>

void PhotoEdit::begin(const EditSubject& subject, double ruleWidth, QSize area)
{
    subject_ = subject;
    history_.reset(subject.photoZoom);
    area_ = area;
    frame_ = PlaceEditorFrame(subject.idType, subject.picAlign, ruleWidth, area);
    photoOffset_ = subject.photoOffset;
    picPos_ = StartingPicPos(frame_, photoOffset_);
    dragging_ = false;
    editorBmp_ = displayBmp_ = renderedBmp_ = QImage();
    denseEditorBmp_ = denseDisplayBmp_ = QImage();
}

void PhotoEdit::setEditorBmp(const QImage& editorBmp)
{
    editorBmp_ = editorBmp;
    render();
}

void PhotoEdit::setDenseEditorBmp(const QImage& denseBmp, double ratio)
{
    denseRatio_ = ratio;
    denseEditorBmp_ = ratio > 1.0 ? denseBmp : QImage();
    render();
}

void PhotoEdit::setSource(const QImage& source)
{
    cutouts_.begin(source);
    pending_.reset();
}

const QImage& PhotoEdit::shownBmp() const
{
    const bool previewing = displayBmp_.cacheKey() != renderedBmp_.cacheKey();
    return previewing || denseDisplayBmp_.isNull() ? displayBmp_ : denseDisplayBmp_;
}

void PhotoEdit::pressMouse(QPoint at)
{
    dragging_ = true;
    lastMouse_ = at;
}

bool PhotoEdit::moveMouse(QPoint at)
{
    if (!dragging_)
        return false;
    picPos_ = KeepInArea(picPos_ + at - lastMouse_, displayBmp_.size(), area_);
    lastMouse_ = at;
    return true;
}

void PhotoEdit::nudge(QPoint step)
{
    picPos_ = KeepInArea(picPos_ + step, displayBmp_.size(), area_);
}

void PhotoEdit::reset()
{
    history_.backToStart();
    picPos_ = StartingPicPos(frame_, photoOffset_);
    render();
}

int PhotoEdit::zoomCeiling() const
{
    return MaxZoomPercent(subject_.sourceSize, history_.current().ZoomFactor);
}

bool PhotoEdit::commit(const Adjustment& asked)
{
    // A zoom step is held at the bound; a face placement sets its zoom from the
    // face found, not by steps, and keeps it.
    Adjustment change = asked;
    if (change.kind == AdjustKind::Zoom) {
        change.amount = std::min(change.amount, zoomCeiling());
        change.from = picPos_;
        change.to = zoomedPicPos(change.amount / 100.0);
    }
    if (!history_.record(change))
        return false;
    if (change.kind == AdjustKind::Zoom)
        picPos_ = change.to;
    render();
    return true;
}

bool PhotoEdit::wheelZoom(int notches)
{
    if (notches == 0)
        return false;
    const double step = std::pow(1.1, notches);
    return commit({AdjustKind::Zoom, std::max(1, roundHalfEven(100 * step))});
}

QPoint PhotoEdit::zoomedPicPos(double scale) const
{
    const QSize from = renderedBmp_.size();
    return aboutFrameCentre(from, QSize(roundHalfEven(from.width() * scale), roundHalfEven(from.height() * scale)));
}

QPoint PhotoEdit::aboutFrameCentre(QSize from, QSize to) const
{
    // The point of the picture under the frame's centre stays there.
    if (from.isEmpty() || from == to)
        return picPos_;
    const FrameEdges& edges = frame_.ValidArea;
    const QPointF centre((edges.left + edges.right) / 2.0, (edges.top + edges.bottom) / 2.0);
    const double scale = double(to.width()) / from.width();
    const QPointF corner = centre - (centre - QPointF(picPos_)) * scale;
    return KeepInArea(QPoint(roundHalfEven(corner.x()), roundHalfEven(corner.y())), to, area_);
}

QPoint PhotoEdit::shownPos() const
{
    const bool previewing = displayBmp_.cacheKey() != renderedBmp_.cacheKey();
    return previewing && zoomPreview_ ? aboutFrameCentre(renderedBmp_.size(), displayBmp_.size()) : picPos_;
}

FaceCount PhotoEdit::placeFace(const QImage& source)
{
    const FaceSearch search = FindFace(source);
    if (search.count == FaceCount::One)
        cutouts_.setFace(FacePointsOf(search));
    place(PlacementFor(source, search, subject_.idType, subject_.picAlign, true));
    return search.count;
}

void PhotoEdit::place(const FacePlacement& placement)
{
    Adjustment change{AdjustKind::FacePlacement, placement.rotation};
    change.zoom = placement.zoom;
    change.from = picPos_;
    change.to = StartingPicPos(frame_, placement.offset);
    commit(change);
    picPos_ = change.to;
}

void PhotoEdit::undo()
{
    if (!history_.canUndo())
        return;
    const std::optional<PhotoMove> left = history_.current().Move;
    history_.undo();
    if (left)
        picPos_ = left->from;
    render();
}

void PhotoEdit::redo()
{
    if (!history_.canRedo())
        return;
    history_.redo();
    if (const std::optional<PhotoMove>& entered = history_.current().Move)
        picPos_ = entered->to;
    render();
}

void PhotoEdit::render()
{
    pending_.reset();
    displayBmp_ = renderedBmp_ = renderAt(editorBmp_, history_.current());
    // An entry that is not set was told about once, by the render above.
    denseDisplayBmp_ = QImage();
    if (!denseEditorBmp_.isNull() && history_.current().IsSet) {
        denseDisplayBmp_ = renderAt(denseEditorBmp_, history_.current());
        denseDisplayBmp_.setDevicePixelRatio(denseRatio_);
    }
}

QImage PhotoEdit::renderAt(const QImage& bitmap, const StateGroup& group)
{
    const std::optional<Cutout> person = shownCutout(group.Backdrop, ZoomedSize(bitmap.size(), group.ZoomFactor));
    return ApplyStateGroup(bitmap, group, person ? &*person : nullptr);
}

std::optional<Cutout> PhotoEdit::shownCutout(const NewBackdrop& choice, QSize shown)
{
    if (!choice.colour || cutouts_.source().isNull() || shown.isEmpty())
        return std::nullopt;
    const QFuture<SharedCutout> solve = cutouts_.solve(choice.marks);
    SharedCutout solved = cutouts_.finished(choice.marks);
    if (!solved) {
        pending_ = PendingSolve{solve, false};
        solved = cutouts_.newestFinished();
    } else if (!cutouts_.solvedFully(choice.marks) && !pending_) {
        pending_ = PendingSolve{cutouts_.fullSolve(choice.marks), true};
    }
    return solved ? cutouts_.stretched(solved, shown) : std::nullopt;
}

QImage PhotoEdit::backdropPicture(const NewBackdrop& choice, QSize size)
{
    pending_.reset();
    if (const std::optional<Cutout> person = shownCutout(choice, size))
        return CompositeOnColour(*person, *choice.colour);
    QImage picture = Bitmap24Copy(editorBmp_);
    ResizeBitmap(picture, size.width(), size.height());
    return picture;
}

QImage PhotoEdit::renderedWith(const NewBackdrop& choice)
{
    pending_.reset();
    StateGroup group = history_.current();
    group.Backdrop = choice;
    return renderAt(editorBmp_, group);
}

bool PhotoEdit::backdropReady() const
{
    const NewBackdrop& choice = history_.current().Backdrop;
    return !choice.colour || cutouts_.source().isNull() || cutouts_.solvedFully(choice.marks);
}

QString PhotoEdit::solveRefusal(const MatteMarks& marks) const
{
    const SharedCutout solved = cutouts_.finished(marks);
    return solved ? solved->refusal : QString();
}

QImage PhotoEdit::adjust(const QImage& source)
{
    const StateGroup& group = history_.current();
    if (!group.Backdrop.colour || cutouts_.source().isNull())
        return ApplyStateGroup(source, group);
    const SharedCutout solved = cutouts_.wait(group.Backdrop.marks);
    std::optional<Cutout> person = solved->at(source.size());
    if (person)
        person = ScaledCutout(*person, ZoomedSize(source.size(), group.ZoomFactor));
    return ApplyStateGroup(source, group, person ? &*person : nullptr);
}

CropPoints PhotoEdit::cropPoints() const
{
    return CropPointsFor(frame_, picPos_, displayBmp_.size());
}

FacePlacement PhotoEdit::placement() const
{
    const StateGroup& entry = history_.current();
    const CropPoints points = cropPoints();
    return {entry.ZoomFactor, entry.RotationSum, points.BeginWritePoint - points.ReadLUPoint};
}

QImage PhotoEdit::crop(const QImage& adjusted) const
{
    return CropToFrame(adjusted, cropPoints(), frame_.printSize);
}

std::optional<SlotPhoto> PhotoEdit::cropSource(const QImage& source) const
{
    const StateGroup& entry = history_.current();
    if (entry.RotationSum != 0 || source.isNull())
        return std::nullopt;
    // The zoomed size ScaleBitmap gives, placed as CropToFrame copies it.
    const QSizeF zoomed(std::max(1, roundHalfEven(source.width() * entry.ZoomFactor)),
                        std::max(1, roundHalfEven(source.height() * entry.ZoomFactor)));
    const CropPoints points = cropPoints();
    const QPointF shift = points.BeginWritePoint - points.ReadLUPoint;
    return SlotPhoto{ApplyStateGroupColours(source, entry), QRectF(shift, zoomed), 0};
}
