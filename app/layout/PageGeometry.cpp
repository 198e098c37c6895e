#include "PageGeometry.h"

#include "Orientation.h"
#include "Rounding.h"

QSize PageSize(const TTemplate& chosen)
{
    const TPaperType& paper = chosen.Paper;
    return {MmToPixels(OrientedWidth(paper.Width, paper.Height, chosen.PaperAlign)),
            MmToPixels(OrientedHeight(paper.Width, paper.Height, chosen.PaperAlign))};
}

PreviewFit FitPageIntoPanel(QSize page, QSize panel)
{
    const double pw = panel.width(), ph = panel.height();
    const double w = page.width(), h = page.height();
    PreviewFit fit;
    if (pw / ph > w / h) {
        fit.ratio = ph / h;
        const int width = roundHalfEven(w * ph / h);
        fit.place = QRect(roundHalfEven((pw - width) / 2), 0, width, panel.height());
    } else {
        fit.ratio = pw / w;
        const int height = roundHalfEven(h * pw / w);
        fit.place = QRect(0, roundHalfEven((ph - height) / 2), panel.width(), height);
    }
    return fit;
}

SlotGeometry PlaceSlot(const TTemplateIDPic& pic, double ratio, QPoint origin)
{
    const TIDType& type = pic.IdType;
    const double across = OrientedWidth(type.Width, type.Height, pic.PicAlign) * PixelsPerMm;
    const double down = OrientedHeight(type.Width, type.Height, pic.PicAlign) * PixelsPerMm;
    SlotGeometry slot;
    slot.printSize = QSize(roundHalfEven(across), roundHalfEven(down));
    slot.previewSize = QSize(roundHalfEven(across * ratio), roundHalfEven(down * ratio));
    slot.previewPlace = QPoint(roundHalfEven(PixelsPerMm * pic.PicX * ratio),
                               roundHalfEven(PixelsPerMm * pic.PicY * ratio)) + origin;
    return slot;
}
