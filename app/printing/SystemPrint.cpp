#include "SystemPrint.h"

#include "PageGeometry.h"
#include "ResamplingChoice.h"

#include <QPainter>
#include <QPrinter>

#include <stdexcept>

void PrintOnSystemPrinter(QPrinter& printer, const QImage& page, QPoint offset)
{
    QPainter painter; // its destructor ends the document, also on an exception
    if (!painter.begin(&printer))
        throw std::runtime_error("无法开始打印文档。");
    // Where the page is drawn at the printer's resolution, interpolate it too.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, CurrentResampling() == Resampling::Quality);
    const double printerPixelsPerPagePixel = printer.resolution() / (PixelsPerMm * 25.4);
    painter.drawImage(QRectF(offset, QSizeF(page.size()) * printerPixelsPerPagePixel), page);
    painter.end();
}
