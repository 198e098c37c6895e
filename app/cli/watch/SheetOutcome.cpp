#include "SheetOutcome.h"

QString OutcomeWord(SheetEnd end)
{
    switch (end) {
    case SheetEnd::Printed:
        return QStringLiteral("printed");
    case SheetEnd::Saved:
        return QStringLiteral("saved");
    case SheetEnd::Failed:
        return QStringLiteral("failed");
    case SheetEnd::Cancelled:
        return QStringLiteral("cancelled");
    case SheetEnd::PrinterAway:
        break;
    }
    return QStringLiteral("waiting");
}
