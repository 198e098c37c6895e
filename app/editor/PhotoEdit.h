#pragma once

#include "AdjustmentHistory.h"
#include "BackdropCutouts.h"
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

// A solve the shown picture waits for: its own matte, while it shows an older
// one or none, or the full-size one, while it shows its matte solved small.
struct PendingSolve {
    QFuture<SharedCutout> future;
    bool sharpening = false;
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
    // The full-resolution source a new backdrop cuts the person out of.
    void setSource(const QImage& source);
    [[nodiscard]] const QImage& source() const { return cutouts_.source(); }
    [[nodiscard]] const QImage& editorBmp() const { return editorBmp_; }

    [[nodiscard]] const EditorFrame& frame() const { return frame_; }
    [[nodiscard]] QSize area() const { return area_; }
    [[nodiscard]] QPoint picPos() const { return picPos_; }
    // Where the shown picture stands: picPos, or a zoom's preview about the frame's centre.
    [[nodiscard]] QPoint shownPos() const;
    [[nodiscard]] const QImage& displayBmp() const { return displayBmp_; }
    // The slot's photo at `ratio` times the display scale, for a screen of that
    // density; rendered with every entry beside DisplayBmp. A null picture, or
    // a ratio of 1, leaves DisplayBmp alone on screen.
    void setDenseEditorBmp(const QImage& denseBmp, double ratio);
    // What the area shows: the rendered picture at the screen's density, or a preview.
    [[nodiscard]] const QImage& shownBmp() const;
    [[nodiscard]] const AdjustmentHistory& history() const { return history_; }

    // A preview replaces the shown picture until the next render.
    // A zoom's preview stands about the frame's centre, where the zoom will put it.
    void showPreview(QImage picture, bool zoom = false)
    {
        displayBmp_ = std::move(picture);
        zoomPreview_ = zoom;
    }

    // Dragging moves the photo under the fixed frame; moveMouse returns whether it moved.
    void pressMouse(QPoint at);
    bool moveMouse(QPoint at);
    void releaseMouse() { dragging_ = false; }
    // Moves the photo by `step` editing-area pixels as a drag does (the arrow keys).
    void nudge(QPoint step);
    [[nodiscard]] bool dragging() const { return dragging_; }

    // The largest zoom step, in percent, the current entry may take (MaxZoomPercent).
    [[nodiscard]] int zoomCeiling() const;

    // Back to the slot's placement with entry 2; later entries stay for Redo.
    void reset();
    // Records a change (CommitAdjustment) and renders the picture again from the
    // display-scale photo; returns whether it was recorded. A zoom is held at
    // zoomCeiling() and keeps the point under the frame's centre there.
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
    // A zoom step of the mouse wheel: `notches` of 10 % each, in or out.
    bool wheelZoom(int notches);

    // Whether the source's backdrop can be replaced, looked at once an edit.
    [[nodiscard]] const BackdropAssessment& backdropAssessment() { return cutouts_.assessment(); }
    // The display-scale photo on `choice`'s backdrop at `size`, without the
    // other adjustments: what the backdrop's brush paints on. The photo's own
    // while its matte is solved for the first time.
    [[nodiscard]] QImage backdropPicture(const NewBackdrop& choice, QSize size);
    // The rendered picture with `choice` in place of the current entry's backdrop.
    [[nodiscard]] QImage renderedWith(const NewBackdrop& choice);
    // The solve the last picture asked for and could not show yet (it may have
    // finished since); none when it shows all it asked. Render again once it finishes.
    [[nodiscard]] const std::optional<PendingSolve>& pendingSolve() const { return pending_; }
    // Whether the current entry's new backdrop, if any, is solved: adjust() need not wait.
    [[nodiscard]] bool backdropReady() const;
    // Why the matte of `marks` could not be solved; empty when it was or still runs.
    [[nodiscard]] QString solveRefusal(const MatteMarks& marks) const;

    // The full-resolution source with every adjustment of the current entry,
    // its new backdrop waited for.
    [[nodiscard]] QImage adjust(const QImage& source);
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
    // The cutout for `choice` stretched to `shown`: the finished one, while it
    // runs the one last finished, and none before any (then it is pending).
    [[nodiscard]] std::optional<Cutout> shownCutout(const NewBackdrop& choice, QSize shown);
    [[nodiscard]] QImage renderAt(const QImage& bitmap, const StateGroup& group);
    // Where the picture goes when zoomed by `scale` about the frame's centre.
    [[nodiscard]] QPoint zoomedPicPos(double scale) const;
    // Where a picture of size `to`, zoomed from `from` at picPos, stands about the frame's centre.
    [[nodiscard]] QPoint aboutFrameCentre(QSize from, QSize to) const;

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
    BackdropCutouts cutouts_;
    std::optional<PendingSolve> pending_;
    bool dragging_ = false;
    bool zoomPreview_ = false;
    QPoint lastMouse_;
};
