#include "LibraryPage.h"

#include "Bitmap24.h"
#include "QuarterTurns.h"
#include "Resize.h"

QImage LibraryPage(const QImage& page)
{
    QImage result = Bitmap24Copy(page);
    if (IsUpright(result))
        RotateQuarterClockwise(result);
    ResizeBitmap(result, LibraryPageSize.width(), LibraryPageSize.height());
    return result;
}

QImage PrinterPage(const QImage& libraryPage, const ColourTransform& toPrinter)
{
    QImage converted = libraryPage;
    toPrinter.apply(converted);
    return converted;
}
