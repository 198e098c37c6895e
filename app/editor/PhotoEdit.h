#pragma once

#include "AdjustmentHistory.h"
#include "CropToFrame.h"
#include "EditorFrame.h"
#include "FaceFeatures.h"
#include "FacePlacement.h"
#include "SlotState.h"

#include <QImage>
#include <QPoint>

#include <optional>

// What an edit starts from: the slot's ID type and orientation, and where and at
// which scale the slot fitted its photo into the frame (print pixels), and the
// size of its source, which bounds the zoom.
struct EditSubject {
    TIDType idType;
    QString picAlign;
    QPoint photoOffset;
    double photoZoom = 1.0;
    QSize sourceSize{};
};

// One edit in the photo editor, without a window: the frame, the photo's place
// under it, the history of adjustments and the picture the area shows.
class PhotoEdit {
public:
    // Starts an edit; the slot then prepares its display-scale photo with
    // frame().ratio and hands it to setEditorBmp.
    void begin(const EditSubject& subject, double ruleWidth, QSize area = EditingArea);
    // The slot's photo at display scale; DisplayBmp becomes it rendered with the current entry.
    void setEditorBmp(const QImage& editorBmp);

    [[nodiscard]] const EditorFrame& frame() const { return frame_; }
    [[nodiscard]] QSize area() const { return area_; }
    [[nodiscard]] QPoint picPos() const { return picPos_; }
    [[nodiscard]] const QImage& displayBmp() const { return displayBmp_; }
    // The slot's photo at `ratio` times the display scale, for a screen of that
    // density; rendered with every entry beside DisplayBmp. A null picture, or
    // a ratio of 1, leaves DisplayBmp alone on screen.
    void setDenseEditorBmp(const QImage& denseBmp, double ratio);
    // What the area shows: the rendered picture at the screen's density, or a preview.
    [[nodiscard]] const QImage& shownBmp() const;
    [[nodiscard]] const AdjustmentHistory& history() const { return history_; }

    // A preview replaces the shown picture until the next render.
    void showPreview(QImage picture) { displayBmp_ = std::move(picture); }

    // Dragging moves the photo under the fixed frame; moveMouse returns whether it moved.
    void pressMouse(QPoint at);
    bool moveMouse(QPoint at);
    void releaseMouse() { dragging_ = false; }
    [[nodiscard]] bool dragging() const { return dragging_; }

    // The largest zoom step, in percent, the current entry may take (MaxZoomPercent).
    [[nodiscard]] int zoomCeiling() const;

    // Back to the slot's placement with entry 2; later entries stay for Redo.
    void reset();
    // Records a change (CommitAdjustment) and renders the picture again from the
    // display-scale photo; returns whether it was recorded. A zoom is held at
    // zoomCeiling().
    bool commit(const Adjustment& asked);
    // Places the full-resolution source's face on the frame's guide lines, its
    // eyes levelled, as one recorded change (the slot's plain fit when no single
    // face is found); returns what the search found. Throws std::runtime_error
    // when the face finder cannot run.
    FaceCount placeFace(const QImage& source);
    // Records a placement of the photo in print pixels as one change.
    void place(const FacePlacement& placement);
    void undo();
    void redo();
    // Renders the current entry from the display-scale photo (ImproveQuality).
    void render();

    // The full-resolution source with every adjustment of the current entry.
    [[nodiscard]] QImage adjust(const QImage& source) const;
    [[nodiscard]] CropPoints cropPoints() const;
    // Where the full-resolution source lies in the frame with the current entry.
    [[nodiscard]] FacePlacement placement() const;
    // The ID-size result cut out of the adjusted source.
    [[nodiscard]] QImage crop(const QImage& adjusted) const;
    // What crop(adjust(source)) is cut from for a page of another grid: the
    // source in the entry's colours, where the zoom puts it in the frame.
    // None when the entry turns the photo, which then is no rectangle there.
    [[nodiscard]] std::optional<SlotPhoto> cropSource(const QImage& source) const;

private:
    EditSubject subject_;
    EditorFrame frame_;
    QSize area_ = EditingArea;
    QPoint photoOffset_;
    QPoint picPos_;
    QImage editorBmp_;
    QImage displayBmp_;
    QImage renderedBmp_; // DisplayBmp as last rendered: a preview replaces only DisplayBmp
    QImage denseEditorBmp_;
    QImage denseDisplayBmp_;
    double denseRatio_ = 1.0;
    AdjustmentHistory history_;
    bool dragging_ = false;
    QPoint lastMouse_;
};
