#pragma once

#include "NewBackdrop.h"
#include "PersonCutout.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>

#include <deque>
#include <memory>
#include <optional>

// One solve: the cutout at the source's full size and at each size the editor
// shows the photo in, or why the backdrop cannot be replaced.
struct SolvedCutout {
    QString refusal;
    std::optional<Cutout> full;
    QList<Cutout> shown;

    // The cutout at `size`: one of those shown, the full one, or the full one
    // scaled when no other has that size; none when refused.
    [[nodiscard]] std::optional<Cutout> at(QSize size) const;
};
using SharedCutout = std::shared_ptr<const SolvedCutout>;

// The cutout scaled as the editor scales the photo, so matte and picture line up.
[[nodiscard]] Cutout ScaledCutout(const Cutout& cutout, QSize size);

// The person cut out of one edit's source for each set of marks asked, solved on
// the thread pool, so the window never waits for a matte, and kept for the last
// few sets, so a colour change or an undo needs no new solve.
class BackdropCutouts {
public:
    static constexpr int Kept = 4;

    // A new source; the solves asked before are forgotten.
    void begin(const QImage& source);
    // The face found in the source seeds later solves; those asked before are forgotten.
    void setFace(const std::optional<FacePoints>& face);
    // The sizes later solves make their shown cutouts at.
    void setShownSizes(const QList<QSize>& sizes) { shownSizes_ = sizes; }
    [[nodiscard]] const QImage& source() const { return source_; }

    // Whether the source's backdrop is plain enough to replace, looked at once.
    [[nodiscard]] const BackdropAssessment& assessment();
    // The solve for `marks`, started when not yet asked.
    QFuture<SharedCutout> solve(const MatteMarks& marks);
    // The solve for `marks` once finished; nothing while it runs or when never asked.
    [[nodiscard]] SharedCutout finished(const MatteMarks& marks) const;
    // The last asked solve that has finished, whatever its marks: shown while a
    // newer one runs, so the picture keeps its new backdrop meanwhile.
    [[nodiscard]] SharedCutout newestFinished() const;
    // The solve for `marks`, waited for.
    [[nodiscard]] SharedCutout wait(const MatteMarks& marks);
    // `solved` at `size` stretched to `shown`, as a photo of `size` is zoomed to
    // be shown; kept for the last few asked, so a new colour stretches nothing.
    [[nodiscard]] std::optional<Cutout> stretched(const SharedCutout& solved, QSize size, QSize shown);

private:
    struct Entry {
        MatteMarks marks;
        QFuture<SharedCutout> future;
    };
    struct Stretched {
        std::weak_ptr<const SolvedCutout> solved; // never keeps a forgotten solve
        QSize size, shown;
        std::optional<Cutout> cutout;
    };
    [[nodiscard]] const Entry* find(const MatteMarks& marks) const;

    QImage source_;
    std::optional<FacePoints> face_;
    QList<QSize> shownSizes_;
    std::optional<BackdropAssessment> assessment_;
    std::deque<Entry> entries_; // oldest first
    std::deque<Stretched> stretched_; // oldest first
};
