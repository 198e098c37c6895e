#include "CustomGridSketch.h"

#include "PageGeometry.h"

#include <QPainter>

CustomGridSketch::CustomGridSketch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GridSketch"));
}

void CustomGridSketch::setGrid(const CustomGrid& grid)
{
    grid_ = grid;
    update();
}

void CustomGridSketch::paintEvent(QPaintEvent*)
{
    const QSize page(grid_.pageWidth, grid_.pageHeight);
    if (page.isEmpty())
        return;
    const PreviewFit fit = FitPageIntoPanel(page, size() - QSize(1, 1));
    QPainter painter(this);
    painter.setPen(QColor(150, 150, 150));
    painter.setBrush(Qt::white);
    painter.drawRect(fit.place);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 130, 180));
    painter.translate(fit.place.topLeft());
    painter.scale(fit.ratio, fit.ratio);
    for (int32_t row = 1; row <= grid_.rows; ++row)
        for (int32_t column = 1; column <= grid_.columns; ++column)
            painter.drawRect(grid_.photo(row, column));
}
