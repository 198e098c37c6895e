#pragma once

#include "NewBackdrop.h"
#include "PersonCutout.h"

#include <QFuture>
#include <QImage>
#include <QSize>

#include <deque>
#include <memory>
#include <optional>

// One solve: the cutout at the size of the photo it was solved on, or why the
// backdrop cannot be replaced.
struct SolvedCutout {
    QString refusal;
    std::optional<Cutout> full;

    // The cutout at `size`, the full one scaled when it has another; none when refused.
    [[nodiscard]] std::optional<Cutout> at(QSize size) const;
};
using SharedCutout = std::shared_ptr<const SolvedCutout>;

// The cutout scaled as the editor scales the photo, so matte and picture line up.
[[nodiscard]] Cutout ScaledCutout(const Cutout& cutout, QSize size);

// The person cut out of one edit's source for each set of marks asked, solved on
// the thread pool, so the window never waits for a matte, and kept for the last
// few sets (one of a very large photo), so a colour change or an undo needs no
// new solve. Each set is solved twice: first on the source made small, for the
// picture, so a stroke shows within a second whatever the photo's size; then at
// full size, for the result.
class BackdropCutouts {
public:
    static constexpr int Kept = 4;
    // The most the kept full-size cutouts take (matte and foreground, 4 bytes
    // a pixel): fewer sets are kept of a larger photo.
    static constexpr double KeptBytes = 400e6;
    // The most pixels the picture's matte is solved on.
    static constexpr double PreviewPixels = 2.5e6;

    // A new source; the solves asked before are forgotten.
    void begin(const QImage& source);
    // The face found in the source seeds later solves; those asked before are forgotten.
    void setFace(const std::optional<FacePoints>& face);
    [[nodiscard]] const QImage& source() const { return source_; }

    // Whether the source's backdrop is plain enough to replace, looked at once.
    [[nodiscard]] const BackdropAssessment& assessment();
    // The picture's solve for `marks`, both solves started when not yet asked.
    QFuture<SharedCutout> solve(const MatteMarks& marks);
    // The full-size solve for `marks`; it must have been asked.
    [[nodiscard]] QFuture<SharedCutout> fullSolve(const MatteMarks& marks) const;
    // The best finished solve for `marks`, the full-size one before the
    // picture's; nothing while both run or when never asked.
    [[nodiscard]] SharedCutout finished(const MatteMarks& marks) const;
    // Whether the full-size solve for `marks` has finished.
    [[nodiscard]] bool solvedFully(const MatteMarks& marks) const;
    // The best finished solve of the last asked that has one, whatever its
    // marks: shown while a newer one runs, so the picture keeps its new backdrop.
    [[nodiscard]] SharedCutout newestFinished() const;
    // The full-size solve for `marks`, waited for.
    [[nodiscard]] SharedCutout wait(const MatteMarks& marks);
    // `solved` stretched to `shown`, as the photo is zoomed to be shown; kept
    // for the last few asked, so a new colour stretches nothing.
    [[nodiscard]] std::optional<Cutout> stretched(const SharedCutout& solved, QSize shown);

private:
    struct Entry {
        MatteMarks marks;
        QFuture<SharedCutout> preview, full; // one and the same for a small source

        [[nodiscard]] SharedCutout best() const;
    };
    struct Stretched {
        std::weak_ptr<const SolvedCutout> solved; // never keeps a forgotten solve
        QSize shown;
        std::optional<Cutout> cutout;
    };
    [[nodiscard]] const Entry* find(const MatteMarks& marks) const;
    // How many sets of marks are kept for this source.
    [[nodiscard]] int kept() const;
    // The source made small for the picture's solves, made once.
    [[nodiscard]] const QImage& small();

    QImage source_;
    QImage small_;
    std::optional<FacePoints> face_;
    std::optional<BackdropAssessment> assessment_;
    std::deque<Entry> entries_;       // oldest first
    std::deque<Stretched> stretched_; // oldest first
    int asked_ = 0;                   // full-size solves asked, the newest going first
};
