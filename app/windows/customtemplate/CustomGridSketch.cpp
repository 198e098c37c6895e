/*
 * Draws a custom grid to scale inside its widget. setGrid stores the grid and schedules a repaint;
 * paintEvent fits the page into the widget and then draws the photos in page pixels through the
 * painter's transform.
 */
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
    // One pixel less each way, because drawRect with a one-pixel pen reaches one pixel past the
    // rectangle on the right and bottom.
    const PreviewFit fit = FitPageIntoPanel(page, size() - QSize(1, 1));
    QPainter painter(this);
    painter.setPen(QColor(150, 150, 150));
    painter.setBrush(Qt::white);
    painter.drawRect(fit.place);
    // Photos are filled without an outline, which would eat into the narrow gaps between them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 130, 180));
    // Too many to draw one by one, and refused anyway: the page is shown struck through.
    if (grid_.tooMany()) {
        painter.setPen(Qt::red);
        painter.drawLine(fit.place.topLeft(), fit.place.bottomRight());
        painter.drawLine(fit.place.bottomLeft(), fit.place.topRight());
        return;
    }
    painter.translate(fit.place.topLeft());
    painter.scale(fit.ratio, fit.ratio);
    // Rows and columns count from 1 here, as passed to photo(); a grid with none of either leaves
    // the page white.
    for (int32_t row = 1; row <= grid_.rows; ++row)
        for (int32_t column = 1; column <= grid_.columns; ++column)
            painter.drawRect(grid_.photo(row, column));
}
