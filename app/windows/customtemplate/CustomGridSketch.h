#pragma once

#include "CustomTemplateLayout.h"

#include <QWidget>

// A small drawing of a custom grid on its page, so the operator sees the layout
// before confirming it.
class CustomGridSketch : public QWidget {
    Q_OBJECT

public:
    explicit CustomGridSketch(QWidget* parent);

    void setGrid(const CustomGrid& grid);
    [[nodiscard]] const CustomGrid& grid() const { return grid_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CustomGrid grid_;
};
