#include "EditorPainting.h"

#include "Fill.h"
#include "ImageControl.h"
#include "Outline.h"
#include "PhotoEdit.h"
#include "Ruler.h"

#include <QPainter>

namespace {

const QColor Grey(128, 128, 128);
const QColor Yellow(255, 255, 0);

void drawGuideLines(ImageControl& area, const EditorFrame& frame)
{
    const FrameEdges& edges = frame.ValidArea;
    QPainter painter(&area.canvas());
    painter.setPen(QPen(Yellow, 1, Qt::DotLine));
    for (const int y : frame.HLinePos)
        painter.drawLine(edges.left, y, edges.right, y);
    for (const int x : frame.VLinePos)
        painter.drawLine(x, edges.top, x, edges.bottom);
}

} // namespace

void RedrawEditor(ImageControl& area, const PhotoEdit& edit, const RulerLabels& labels,
                  bool ruleShown)
{
    ClearImage(area);
    QPainter(&area.canvas()).drawImage(edit.shownPos(), edit.shownBmp());
    const EditorFrame& frame = edit.frame();
    if (ruleShown)
        DrawRuler(area, Grey, labels.group, labels.unit, frame.RuleStep);
    const FrameEdges& edges = frame.ValidArea;
    DrawRectangleOutline(area, Yellow, PenStyle::Solid, edges.left, edges.top, edges.right,
                         edges.bottom, 2);
    drawGuideLines(area, frame);
    DrawImageBorder(area, Grey, PenStyle::Solid, 1);
}
