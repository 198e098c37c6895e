#include "PrinterCode.h"

QString PrinterCodeMeaning(std::uint32_t code)
{
    switch (code) {
    case 0x21010300u: return QStringLiteral("printer busy or printing");
    case 0x24012900u: return QStringLiteral("wrong use of the printer library");
    case 0x24021300u: return QStringLiteral("out of memory");
    case 0x22111100u: return QStringLiteral("no media");
    case 0x22031100u: return QStringLiteral("unknown media");
    case 0x243F3F00u: return QStringLiteral("unclassified error");
    default: break;
    }
    switch ((code >> 24) & 0x0Fu) {
    case 1: return QStringLiteral("printer condition");
    case 2: return QStringLiteral("printer error");
    case 3: return QStringLiteral("communication failure");
    case 4: return QStringLiteral("printer library error");
    default: return QStringLiteral("unknown code");
    }
}
