#include "SlotState.h"

#include "Bitmap24.h"
#include "Resize.h"
#include "Rounding.h"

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
}

void SlotState::PrepareEditorBmp()
{
    EditorBmp = Bitmap24Copy(SourceBmp);
    ResizeBitmap(EditorBmp, roundHalfEven(SourceBmp.width() * displayRatioInEditor),
                 roundHalfEven(SourceBmp.height() * displayRatioInEditor));
}
