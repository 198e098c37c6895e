#pragma once

#include "WheelNotches.h"

#include <QStringList>
#include <QWidget>

#include <array>

struct AppState;
class PictureWidget;
class QFrame;
class QLabel;
class QPushButton;

// The template screen, PanelTemplate: the templates' thumbnails and captions,
// four by three to a page; the custom template entry comes last.
class TemplateScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int CellCount = 12;

    TemplateScreen(AppState& state, QWidget* parent);

    void setPictures(const QImage& up, const QImage& down);

    // Fills the cells for TemplPage; returns the errors of thumbnails that could not be read.
    [[nodiscard]] QStringList ShowTemplPage();
    void ImgUpTemplClick();
    void ImgDownTemplClick();

    std::array<PictureWidget*, CellCount> ImgTempl;
    std::array<QLabel*, CellCount> LabelTempl;
    PictureWidget* ImgUpTempl;
    PictureWidget* ImgDownTempl;
    // Chooses the template selected with a click, as a double click does.
    QPushButton* BtChooseTempl;

signals:
    // A thumbnail was double-clicked, or 确定 pressed: choose the template of ClickedTemplCell.
    void templateChosen();
    // A thumbnail was clicked: template `item` is selected, not yet chosen
    // (0: the selection went with its page).
    void templateSelected(int item);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void selectCell(int cell);
    void showPage(int page);

    AppState& state_;
    QFrame* selection_;
    WheelNotches wheel_;
};
