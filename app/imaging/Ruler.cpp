/*
 * Draws tick marks and labels straight onto an image control's canvas. DrawRuler turns away
 * unusable steps, then runs one RulerPainter along the top edge and the left edge. Positions stay
 * doubles until the moment of drawing, and the painter remains active on the canvas until the
 * RulerPainter goes out of scope.
 */
#include "Ruler.h"

#include "ImageControl.h"
#include "Rounding.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

enum class Edge { Top, Left };

class RulerPainter {
public:
    RulerPainter(ImageControl& control, const QColor& colour, int group, const QString& unit, double step)
        : painter_(&control.canvas())
        , colour_(colour)
        , group_(group)
        , unit_(unit)
        , step_(step)
    {
        painter_.setFont(control.font);
    }

    void drawTicks(Edge edge, int length)
    {
        int i = 1;
        // Adding the unrounded step keeps ticks from drifting: with a step of 3.78 the tenth is at
        // 37.8 and drawn at 38, where steps of 4 would reach 40.
        for (double p = step_; p <= length; p += step_, ++i) {
            const bool major = group_ > 0 && i % group_ == 0;
            if (major)
                drawLabel(edge, i / group_, p);
            // Set after drawLabel, which leaves the pen black.
            painter_.setPen(QPen(colour_, major ? 2 : 1, Qt::SolidLine));
            painter_.drawLine(tick(edge, p));
        }
    }

private:
    QLine tick(Edge edge, double p) const
    {
        const int at = roundHalfEven(p);
        const int end = roundHalfEven(step_);
        return edge == Edge::Top ? QLine(at, 1, at, end) : QLine(1, at, end, at);
    }

    // The label's top-left corner lies one step back from the tick, one step in
    // from the edge.
    void drawLabel(Edge edge, int groups, double p)
    {
        const int along = roundHalfEven(p - step_);
        const int across = roundHalfEven(step_);
        const QPoint corner = edge == Edge::Top ? QPoint(along, across) : QPoint(across, along);
        painter_.setPen(Qt::black);
        // drawText places the baseline, so the ascent is added to put the text's top at the
        // corner.
        painter_.drawText(corner + QPoint(0, painter_.fontMetrics().ascent()),
                          QString::number(groups) + unit_);
    }

    QPainter painter_;
    QColor colour_;
    int group_;
    QString unit_;
    double step_;
};

} // namespace

void DrawRuler(ImageControl& control, const QColor& colour, int group, const QString& unit, double step)
{
    // The negated test refuses NaN too; a zero step would never end the tick loop.
    if (!(step > 0) || !std::isfinite(step))
        return;
    RulerPainter ruler(control, colour, group, unit, step);
    ruler.drawTicks(Edge::Top, control.width);
    ruler.drawTicks(Edge::Left, control.height);
}
