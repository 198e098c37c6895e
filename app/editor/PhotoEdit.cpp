#include "PhotoEdit.h"

#include "ApplyStateGroup.h"
#include "FaceFinder.h"
#include "FaceFit.h"
#include "Rounding.h"
#include "ZoomBound.h"

#include <algorithm>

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
    if (change.kind == AdjustKind::Zoom)
        change.amount = std::min(change.amount, zoomCeiling());
    if (!history_.record(change))
        return false;
    render();
    return true;
}

FaceCount PhotoEdit::placeFace(const QImage& source)
{
    const FaceSearch search = FindFace(source);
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
    displayBmp_ = renderedBmp_ = ApplyStateGroup(editorBmp_, history_.current());
    // An entry that is not set was told about once, by the render above.
    denseDisplayBmp_ = QImage();
    if (!denseEditorBmp_.isNull() && history_.current().IsSet) {
        denseDisplayBmp_ = ApplyStateGroup(denseEditorBmp_, history_.current());
        denseDisplayBmp_.setDevicePixelRatio(denseRatio_);
    }
}

QImage PhotoEdit::adjust(const QImage& source) const
{
    return ApplyStateGroup(source, history_.current());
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
