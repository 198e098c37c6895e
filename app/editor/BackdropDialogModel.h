#pragma once

#include "Adjustment.h"
#include "BackdropColour.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The new backdrops the dialog offers: none (the photo's own), the three named
// colours of Main.cf, or one the operator picks.
enum class BackdropOption { Keep, White, Blue, Red, Chosen };

// The "换底色" dialog without its window: the backdrop chosen, the keep and
// remove brush painted on the dialog's picture, the matte's edge width, and
// whether the photo's backdrop can be replaced at all. The picture shows the
// photo `scale` times smaller than its source; strokes and widths are kept in
// source pixels, as the matte is solved.
class BackdropDialogModel {
public:
    static constexpr int MaxEdgeWidth = 20; // picture pixels
    static constexpr int MinBrushWidth = 2;
    static constexpr int MaxBrushWidth = 60;

    // Opens on the edit's current backdrop for a picture of `picture` pixels
    // showing a source of `source` pixels; a `refusal` disables every control.
    void open(const NewBackdrop& current, const BackdropPalette& palette, QSize picture, QSize source,
              const QString& refusal = {});

    [[nodiscard]] const NewBackdrop& choice() const { return choice_; }
    [[nodiscard]] BackdropOption option() const { return option_; }
    // The colour the option stands for; none for Keep.
    [[nodiscard]] std::optional<QColor> colourOf(BackdropOption option) const;
    // The colour the picker starts from.
    [[nodiscard]] QColor chosenColour() const { return chosen_; }
    [[nodiscard]] static QString caption(BackdropOption option);

    // Why the backdrop cannot be replaced; empty when it can.
    [[nodiscard]] const QString& refusal() const { return refusal_; }
    [[nodiscard]] bool usable() const { return refusal_.isEmpty(); }
    // The brush and the edge matter once a new colour is chosen.
    [[nodiscard]] bool brushUsable() const { return usable() && choice_.colour.has_value(); }
    // The photo cannot take a new backdrop: it keeps its own.
    void refuse(const QString& reason);

    // Returns whether the backdrop changed; `picked` is the picker's colour for Chosen.
    bool choose(BackdropOption option, QColor picked = {});

    [[nodiscard]] StrokeKind brush() const { return brush_; }
    void setBrush(StrokeKind kind) { brush_ = kind; }
    [[nodiscard]] int brushWidth() const { return brushWidth_; } // picture pixels
    void setBrushWidth(int width);
    // Painting on the picture, in its pixels; release returns whether a stroke was added.
    void pressBrush(QPointF at);
    bool moveBrush(QPointF at);
    bool releaseBrush();
    [[nodiscard]] bool painting() const { return drawing_.has_value(); }
    // Takes the last stroke back; returns whether there was one.
    bool undoStroke();

    // The edge width in picture pixels, 0 chosen from the photo.
    [[nodiscard]] int edgeWidth() const;
    // Returns whether the edge width changed.
    bool setEdgeWidth(int width);

    // The picture with the strokes over it: keep in green, remove in red.
    [[nodiscard]] QImage withStrokes(QImage picture) const;
    // The change to record on OK.
    [[nodiscard]] Adjustment change() const;

private:
    [[nodiscard]] QPointF toSource(QPointF at) const { return at * scale_; }

    BackdropPalette palette_;
    NewBackdrop choice_;
    BackdropOption option_ = BackdropOption::Keep;
    QColor chosen_ = Qt::white;
    QString refusal_;
    double scale_ = 1.0; // source pixels a picture pixel
    StrokeKind brush_ = StrokeKind::Keep;
    int brushWidth_ = 16;
    std::optional<MatteStroke> drawing_;
};
