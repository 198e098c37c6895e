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
    Mark = other.Mark;
    MarkFailures = other.MarkFailures;
    MarkReadout = other.MarkReadout;
}

void SlotState::PrepareEditorBmp()
{
    EditorBmp = Bitmap24Copy(SourceBmp);
    // A photo of extreme shape keeps at least one pixel each way.
    ResizeBitmap(EditorBmp, std::max(1, roundHalfEven(SourceBmp.width() * displayRatioInEditor)),
                 std::max(1, roundHalfEven(SourceBmp.height() * displayRatioInEditor)));
}
