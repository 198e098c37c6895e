#pragma once

#include "ConfigRecords.h"

#include <QImage>
#include <QPoint>
#include <QRectF>

#include <vector>

// How the slot's framed photo stands against its ID type's rules.
// None: not checked, or the type has no rules; Unjudged: no rule fails but some
// could not be measured (the crown estimated).
enum class SlotMark { None, Passes, Fails, NoFace, Unjudged };

// What a slot's CroppedBmp was cut from: a picture and where it lies in the
// frame, in print pixels (it may reach past the frame, which cuts it), so a
// page of another grid can resample it once from there.
struct SlotPhoto {
    QImage picture;
    QRectF place;
    qint64 resultKey = 0; // the cacheKey of the CroppedBmp made from it
};

// One photo position of the page, without its control: where the template
// puts it, the photo behind it, its fit in the frame and its caption.
struct SlotState {
    int SlotNo = 0;
    QPoint Origin;            // the page's corner on the preview panel
    TTemplateIDPic Pic;
    TIDType IdType;
    QImage SourceBmp;         // the photo, turned to the slot's orientation
    QImage CroppedBmp;        // the result in the frame, at print size
    QPoint PhotoOffset;       // where the source lies in the frame, print pixels
    double PhotoZoom = 1.0;
    QImage TextBmp;           // the caption, across
    bool HasTextBmp = false;
    bool Filled = false;
    bool Linked = true;       // takes the results of linked slots of its type and orientation
    bool Edited = false;      // filled or changed by hand: a rebuilt page would lose it
    SlotMark Mark = SlotMark::None;
    QString MarkFailures;     // the failing rules, one per line
    QString MarkReadout;      // every rule with its value, range and verdict, one per line
    QImage EditorBmp;         // the source at the editor's scale
    SlotPhoto CroppedFrom;    // set by whoever makes CroppedBmp
    double displayRatioInEditor = 1.0;

    // Whether this slot takes the results of `other` when they change.
    [[nodiscard]] bool SharesResultsWith(const SlotState& other) const;
    // Takes the photo, its fit and caption of another slot.
    void TakeResultOf(const SlotState& other);
    // CroppedFrom while it made the current CroppedBmp, else CroppedBmp itself
    // filling the frame.
    [[nodiscard]] SlotPhoto PhotoInFrame() const;
    // Notes the picture and place the current CroppedBmp was drawn from.
    void NoteCroppedFrom(const QImage& picture, const QRectF& place);
    // The source scaled by displayRatioInEditor into EditorBmp.
    void PrepareEditorBmp();
};

using PageSlots = std::vector<const SlotState*>;
