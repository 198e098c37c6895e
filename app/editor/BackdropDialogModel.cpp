#include "BackdropDialogModel.h"

#include "Rounding.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor ColourOf(const BackdropColour& colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace

void BackdropDialogModel::open(const NewBackdrop& current, const BackdropPalette& palette, QSize picture,
                               QSize source, const QString& refusal)
{
    palette_ = palette;
    choice_ = current;
    refusal_ = refusal;
    drawing_.reset();
    scale_ = picture.width() > 0 && source.width() > 0 ? double(source.width()) / picture.width() : 1.0;
    option_ = BackdropOption::Chosen;
    for (BackdropOption named : {BackdropOption::Keep, BackdropOption::White, BackdropOption::Blue, BackdropOption::Red})
        if (colourOf(named) == current.colour)
            option_ = named;
    if (option_ == BackdropOption::Chosen)
        chosen_ = *current.colour;
}

std::optional<QColor> BackdropDialogModel::colourOf(BackdropOption option) const
{
    switch (option) {
    case BackdropOption::Keep:
        return std::nullopt;
    case BackdropOption::White:
        return ColourOf(palette_.white);
    case BackdropOption::Blue:
        return ColourOf(palette_.blue);
    case BackdropOption::Red:
        return ColourOf(palette_.red);
    case BackdropOption::Chosen:
        break;
    }
    return chosen_;
}

QString BackdropDialogModel::caption(BackdropOption option)
{
    switch (option) {
    case BackdropOption::Keep:
        return QStringLiteral("不换");
    case BackdropOption::White:
        return QStringLiteral("白");
    case BackdropOption::Blue:
        return QStringLiteral("蓝");
    case BackdropOption::Red:
        return QStringLiteral("红");
    case BackdropOption::Chosen:
        break;
    }
    return QStringLiteral("其他颜色…");
}

void BackdropDialogModel::refuse(const QString& reason)
{
    refusal_ = reason;
    choice_ = {};
    option_ = BackdropOption::Keep;
    drawing_.reset();
}

bool BackdropDialogModel::choose(BackdropOption option, QColor picked)
{
    if (!usable())
        return false;
    if (option == BackdropOption::Chosen) {
        if (!picked.isValid())
            return false;
        chosen_ = picked.toRgb();
    }
    option_ = option;
    const std::optional<QColor> colour = colourOf(option);
    if (colour == choice_.colour)
        return false;
    choice_.colour = colour;
    return true;
}

void BackdropDialogModel::setBrushWidth(int width)
{
    brushWidth_ = std::clamp(width, MinBrushWidth, MaxBrushWidth);
}

void BackdropDialogModel::pressBrush(QPointF at)
{
    if (!brushUsable())
        return;
    drawing_ = MatteStroke{brush_, brushWidth_ * scale_, {toSource(at)}};
}

bool BackdropDialogModel::moveBrush(QPointF at)
{
    if (!drawing_)
        return false;
    drawing_->points.append(toSource(at));
    return true;
}

bool BackdropDialogModel::releaseBrush()
{
    if (!drawing_)
        return false;
    choice_.marks.strokes.append(*drawing_);
    drawing_.reset();
    return true;
}

bool BackdropDialogModel::undoStroke()
{
    if (!brushUsable() || choice_.marks.strokes.isEmpty())
        return false;
    choice_.marks.strokes.removeLast();
    return true;
}

int BackdropDialogModel::edgeWidth() const
{
    return roundHalfEven(choice_.marks.edgeWidth / scale_);
}

bool BackdropDialogModel::setEdgeWidth(int width)
{
    const int held = std::clamp(width, 0, MaxEdgeWidth);
    if (!brushUsable() || held == edgeWidth())
        return false;
    choice_.marks.edgeWidth = held * scale_;
    return true;
}

QImage BackdropDialogModel::withStrokes(QImage picture) const
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](const MatteStroke& stroke) {
        const QColor colour = stroke.kind == StrokeKind::Keep ? QColor(40, 200, 60, 150) : QColor(230, 30, 30, 150);
        painter.setPen(QPen(colour, stroke.width / scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path(stroke.points.first() / scale_);
        for (const QPointF& point : stroke.points)
            path.lineTo(point / scale_);
        painter.drawPath(path);
    };
    for (const MatteStroke& stroke : choice_.marks.strokes)
        draw(stroke);
    if (drawing_)
        draw(*drawing_);
    return picture;
}

Adjustment BackdropDialogModel::change() const
{
    Adjustment change{AdjustKind::Backdrop};
    change.backdrop = choice_;
    return change;
}
