#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

struct AppState;
class PictureWidget;
class QLabel;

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

signals:
    // A thumbnail was double-clicked: choose the template of ClickedTemplCell.
    void templateChosen();

private:
    AppState& state_;
};
