#pragma once

#include "ColourTransform.h"
#include "ImageControl.h"

#include <QWidget>

// A picture control on screen: shows its ImageControl's picture, at the top-left
// corner or centred, and reports presses, clicks and double clicks. It can be the
// source of a photo drag (the strip) or a target for one (the slots).
class PictureWidget : public QWidget {
    Q_OBJECT

public:
    // The mime type a dragged picture control carries.
    static const QString DragFormat;

    PictureWidget(QWidget* parent, const QString& name, bool centred = false);

    // The picture and its drawing surface; call refresh() after drawing on it.
    [[nodiscard]] ImageControl& control() { return control_; }
    [[nodiscard]] const QImage& picture() const { return control_.picture; }
    void setPicture(const QImage& picture);
    void refresh() { update(); }
    // Shows the picture through `proof` (a soft proof); an empty one shows it as it is.
    void setColourProof(const ColourTransform& proof);

    // Moves and sizes the widget and its control together (hidden widgets get
    // their resize events late, so the control is not left to follow them).
    void place(int left, int top, int width, int height);
    // Sized to its picture, as the picture buttons are.
    void fitToPicture();
    // Pictures made for this control from now on hold `ratio` pixels a point;
    // it starts at its screen's ratio.
    void setPixelRatio(double ratio) { control_.ratio = ratio; }

    // Pressing and moving the mouse starts a drag (automatic drag mode) or not.
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    [[nodiscard]] bool dragEnabled() const { return dragEnabled_; }
    void setAcceptsDrops(bool accepts) { setAcceptDrops(accepts); }

signals:
    void pressed();
    void clicked();
    void doubleClicked();
    void dragStarted();
    void dropped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ImageControl control_;
    ColourTransform proof_;
    bool centred_;
    bool dragEnabled_ = false;
    bool pressedInside_ = false;
    bool afterDoubleClick_ = false;
    QPoint pressPoint_;
};
