/*
 * Paints the editor's 800 x 600 background once, then cuts the buttons from that same image at
 * their places in the window. The tool and text helpers fix a button's kind and size, and the
 * returned list pairs each picture with its file name.
 */
#include "InterfacePictures.h"

#include "ButtonPainter.h"
#include "StudioStyle.h"
#include "WindowBackdrop.h"

#include <QPainter>

namespace {

QImage EditorBackground(double scale)
{
    QImage image = Studio::Canvas({800, 600}, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The band is 78 high and two of the cards start above its lower edge, at 75.5 and 56.5, so
    // they must be painted after it. The .5 edges put one-point borders on whole pixels at scale
    // 1.
    PaintWindowBase(p, 78, QStringLiteral("照片编辑"));
    PaintCard(p, QRectF(74.5, 75.5, 585, 437), Studio::Card);
    PaintCard(p, QRectF(664.5, 56.5, 130, 458), Studio::Rail);
    PaintCard(p, QRectF(70.5, 514.5, 594, 46), Studio::Tray);
    return image;
}

} // namespace

std::vector<NamedPicture> EditorPictures(double scale)
{
    const QImage background = EditorBackground(scale);
    const auto tool = [&](const char* file, QPoint place, Icon icon, const char* label) {
        return NamedPicture{file, PaintButton(background, place,
                                              {ButtonKind::Tool, {48, 58}, icon,
                                               QString::fromUtf8(label), Studio::Slate})};
    };
    const auto text = [&](const char* file, QPoint place, const char* label,
                          QColor fill = Studio::Slate) {
        // A Text button shows no icon; Icon::Text only fills the field.
        return NamedPicture{file, PaintButton(background, place,
                                              {ButtonKind::Text, {90, 34}, Icon::Text,
                                               QString::fromUtf8(label), fill})};
    };
    // One look serves both the normal and the greyed picture at the same place, so the two can
    // replace each other without a shift.
    const ButtonLook undo{ButtonKind::Tool, {48, 58}, Icon::Undo, "撤销", Studio::Slate};
    const ButtonLook redo{ButtonKind::Tool, {48, 58}, Icon::Redo, "重做", Studio::Slate};
    // Places are points in the window. A button shown anywhere else would carry the wrong piece of
    // background.
    return {
        {"img_bg_editor.jpg", background},
        tool("bt_contrast.bmp", {678, 66}, Icon::Contrast, "对比度"),
        tool("bt_brightness.bmp", {732, 64}, Icon::Brightness, "亮度"),
        tool("bt_color.bmp", {676, 152}, Icon::Colour, "颜色"),
        tool("bt_black_white.bmp", {732, 152}, Icon::BlackWhite, "黑白"),
        tool("bt_zoom.bmp", {676, 232}, Icon::Zoom, "缩放"),
        tool("bt_rotate.bmp", {732, 232}, Icon::Rotate, "旋转"),
        tool("bt_text.bmp", {676, 309}, Icon::Text, "文字"),
        {"bt_undo.bmp", PaintButton(background, {676, 456}, undo)},
        {"bt_undo_na.bmp", PaintDisabledButton(background, {676, 456}, undo)},
        {"bt_redo.bmp", PaintButton(background, {732, 448}, redo)},
        {"bt_redo_na.bmp", PaintDisabledButton(background, {732, 448}, redo)},
        text("bt_reset.bmp", {84, 520}, "复位"),
        text("bt_show_rule.bmp", {188, 520}, "显示标尺"),
        text("bt_hide_rule.bmp", {188, 520}, "隐藏标尺"),
        text("bt_auto_place.bmp", {324, 520}, "自动定位"),
        text("bt_ok.bmp", {460, 520}, "确定", Studio::Teal),
        text("bt_cancel.bmp", {560, 520}, "取消", QColor(128, 138, 148)),
    };
}
