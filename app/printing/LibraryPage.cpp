#include "LibraryPage.h"

#include "Bitmap24.h"
#include "PairChroma.h"
#include "QuarterTurns.h"
#include "ResamplingChoice.h"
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
    if (CurrentResampling() == Resampling::Quality)
        AverageChromaOfPairs(converted);
    return converted;
}
