#include "SlotState.h"

#include "Bitmap24.h"
#include "Resize.h"
#include "Rounding.h"

#include <algorithm>

bool SlotState::SharesResultsWith(const SlotState& other) const
{
    return Linked && other.Linked && other.SlotNo != SlotNo && other.Pic.PicNo == Pic.PicNo
        && other.Pic.PicAlign == Pic.PicAlign;
}

void SlotState::TakeResultOf(const SlotState& other)
{
    Filled = true;
    CroppedBmp = other.CroppedBmp;
    TextBmp = other.TextBmp;
    SourceBmp = other.SourceBmp;
    HasTextBmp = other.HasTextBmp;
    PhotoZoom = other.PhotoZoom;
    PhotoOffset = other.PhotoOffset;
    CroppedFrom = other.CroppedFrom;
    Mark = other.Mark;
    MarkFailures = other.MarkFailures;
    MarkReadout = other.MarkReadout;
    Edited = other.Edited;
}

void SlotState::PrepareEditorBmp()
{
    EditorBmp = Bitmap24Copy(SourceBmp);
    // A photo of extreme shape keeps at least one pixel each way.
    ResizeBitmap(EditorBmp, std::max(1, roundHalfEven(SourceBmp.width() * displayRatioInEditor)),
                 std::max(1, roundHalfEven(SourceBmp.height() * displayRatioInEditor)));
}

SlotPhoto SlotState::PhotoInFrame() const
{
    // Anything that made or changed CroppedBmp since outdates the note.
    if (!CroppedFrom.picture.isNull() && CroppedFrom.resultKey == CroppedBmp.cacheKey())
        return CroppedFrom;
    return {CroppedBmp, QRectF(QPointF(0, 0), CroppedBmp.size()), CroppedBmp.cacheKey()};
}

void SlotState::NoteCroppedFrom(const QImage& picture, const QRectF& place)
{
    CroppedFrom = {picture, place, CroppedBmp.cacheKey()};
}
