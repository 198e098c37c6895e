/*
 * Paints the main window's background once and cuts the buttons from it, so each carries the
 * colours it will stand on. The thumbnail frame and the custom template entry are painted on small
 * canvases of their own. Button places are points in the 800 x 600 window; the scale only changes
 * how many pixels lie behind them.
 */
#include "InterfacePictures.h"

#include "ButtonPainter.h"
#include "StudioStyle.h"
#include "WindowBackdrop.h"

#include <QPainter>

namespace {

// The empty places of the strip and of the chosen-template box.
void PaintEmptyPlace(QPainter& p, const QRect& box)
{
    // The dashed frame lies 2.5 points outside the box, so a picture of the box's size leaves it
    // visible: the place at 551, 481 is framed from 548.5, 478.5.
    p.setPen(QPen(Studio::Line, 1, Qt::DashLine));
    p.setBrush(Studio::Card);
    p.drawRoundedRect(QRectF(box).adjusted(-2.5, -2.5, 2.5, 2.5), 4, 4);
}

QImage MainBackground(double scale)
{
    QImage image = Studio::Canvas({800, 600}, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The base covers the whole canvas, whose pixels are undefined until then, so it comes before
    // the cards.
    PaintWindowBase(p, 40, QStringLiteral("Framewise  证件照排版打印"));

    PaintCard(p, QRectF(70.5, 63.5, 589, 395), Studio::Card);
    PaintCard(p, QRectF(676.5, 63.5, 118, 371), Studio::Rail);
    PaintCard(p, QRectF(34.5, 462.5, 626, 126), Studio::Tray);

    PaintEmptyPlace(p, QRect(47, 470, 80, 80));
    PaintCaption(p, QRect(47, 556, 80, 18), QStringLiteral("当前模板"));

    // Places are numbered from right to left: number 1 stands at 551 and number 5 at 166.
    const int stripLefts[] = {551, 455, 359, 263, 166};
    for (int n = 0; n < 5; ++n) {
        PaintEmptyPlace(p, QRect(stripLefts[n], 481, 80, 56));
        PaintCaption(p, QRect(stripLefts[n], 542, 80, 16), QString::number(n + 1));
    }
    PaintCaption(p, QRect(166, 562, 465, 18),
                 QStringLiteral("已选照片：在源图像中双击选入，双击移去；预览时拖到照片位上"),
                 Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage SourceFrame(double scale)
{
    QImage image = Studio::Canvas({107, 101}, scale);
    // The canvas has no alpha, so the corners outside the rounded outline need a colour of their
    // own.
    image.fill(Studio::Card);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Studio::Line, 1));
    p.setBrush(Studio::Tray);
    p.drawRoundedRect(QRectF(0.5, 0.5, 106, 100), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::Card);
    // The opening spans 3 to 104 across and 8 to 86 down, which leaves 15 points free below it.
    p.drawRect(3, 8, 101, 78);
    return image;
}

QImage CustomTemplateEntry(double scale)
{
    // The same 100-point square as a template thumbnail.
    QImage image = Studio::Canvas({100, 100}, scale);
    image.fill(Studio::Card);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF paper(14.5, 22.5, 72, 56);
    p.setPen(QPen(Studio::Line, 1));
    p.setBrush(Studio::Tray);
    p.drawRect(paper);
    p.setPen(QPen(Studio::Muted, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 2; ++row)
            p.drawRect(QRectF(20.5 + column * 16.5, 28.5 + row * 24, 12, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::Teal);
    // Painted after the sheet, as the disc covers the lower right photo frame and runs past the
    // paper's edge, to 91 against 86.5.
    p.drawEllipse(QPointF(78, 70), 13, 13);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(72, 70), QPointF(84, 70));
    p.drawLine(QPointF(78, 64), QPointF(78, 76));
    return image;
}

} // namespace

std::vector<NamedPicture> MainWindowPictures(double scale)
{
    const QImage background = MainBackground(scale);
    const QSize column(96, 56);
    // The tops below step by 70 and a button is 56 high, so 14 points remain between two.
    const auto columnButton = [&](const char* file, int top, Icon icon, const char* label,
                                  QColor fill = Studio::Slate) {
        return NamedPicture{file, PaintButton(background, {688, top},
                                              {ButtonKind::Column, column, icon,
                                               QString::fromUtf8(label), fill})};
    };
    // Bare buttons have no face, so the white given for them is the colour of their lines.
    return {
        {"img_background.jpg", background},
        columnButton("bt_source_file_sel.bmp", 80, Icon::Photos, "源图像"),
        columnButton("bt_template.bmp", 150, Icon::Templates, "选模板"),
        columnButton("bt_preview.bmp", 220, Icon::Preview, "预览"),
        columnButton("bt_print.bmp", 290, Icon::Print, "打印", Studio::Teal),
        columnButton("bt_save.bmp", 360, Icon::Save, "保存"),
        {"bt_minimize.bmp", PaintButton(background, {716, 8},
                                        {ButtonKind::Bare, {28, 28}, Icon::Minimize, {}, Qt::white})},
        {"bt_close.bmp", PaintButton(background, {748, 8},
                                     {ButtonKind::Bare, {28, 28}, Icon::Close, {}, Qt::white})},
        // The page buttons stand on the panel: 78 + 534, 71 + 104 in the window.
        {"bt_up.bmp", PaintButton(background, {612, 175},
                                  {ButtonKind::Round, {28, 28}, Icon::Up, {}, Studio::Slate})},
        {"bt_down.bmp", PaintButton(background, {611, 305},
                                    {ButtonKind::Round, {29, 27}, Icon::Down, {}, Studio::Slate})},
        {"srcImgBg.bmp", SourceFrame(scale)},
        {"selfDefineTempl.bmp", CustomTemplateEntry(scale)},
    };
}
