#pragma once

#include "BackdropColour.h"
#include "IdRules.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The records of the configuration files. Lengths are millimetres; orientation
// texts are kept as read and lower-cased where they are compared.

struct TIDType {
    QString Desc;
    QString NotShow;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t HorizontalLimitLineCount = 0;
    int32_t VerticalLimitLineCount = 0;
    QList<double> HorizontalLimitLines; // from the frame's top edge
    QList<double> VerticalLimitLines;   // from the frame's left edge
    IdRules Rules;                      // what an authority measures on the photo
    std::optional<BackdropColour> Backdrop; // the colour this type's photos get when the backdrop is replaced
};

struct TPaperType {
    QString Desc;
    QString NotShow;
    int32_t Width = 0;
    int32_t Height = 0;
};

// One photo position of a template.
struct TTemplateIDPic {
    int32_t PicNo = 0;
    QString PicAlign;
    double PicX = 0;
    double PicY = 0;
    TIDType IdType; // copy of ID type PicNo, taken at loading
    bool HasText = false;
    QString TextAlign;
    double TextPos = 0;
};

struct TTemplate {
    QString Desc;
    QString IndexPic;
    int32_t PaperNo = 0;
    QString PaperAlign;
    TPaperType Paper; // copy of paper type PaperNo, taken at loading
    int32_t PicCount = 0;
    QList<TTemplateIDPic> Pics;
};

// Item number `no` (counted from 1) of a list, or an empty record when the
// number lies outside the list.
template <typename Record>
[[nodiscard]] Record NumberedItem(const QList<Record>& list, int32_t no)
{
    return no >= 1 && no <= list.size() ? list[no - 1] : Record{};
}
