#pragma once

#include <QImage>
#include <QPoint>

class QPrinter;

// Prints the page as one document on a system printer, at its physical size
// (PixelsPerMm page pixels a millimetre), so a photo keeps its millimetres on
// any printer; its top-left corner lies `offset` printer pixels into the
// printable area. The document is ended on every path. Throws
// std::runtime_error when the document cannot begin.
void PrintOnSystemPrinter(QPrinter& printer, const QImage& page, QPoint offset);
