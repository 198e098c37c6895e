/*
 * Scales a template's page to fit a 100-point square and draws its photos as frames with a sitter
 * and its captions as lines. TemplateThumbnails picks the templates and derives the file names;
 * LayoutThumbnail paints one picture, with the paper's corner as origin.
 */
#include "InterfacePictures.h"

#include "Orientation.h"
#include "StudioStyle.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int ThumbnailSide = 100;
constexpr double PaperRoom = 88;

// A head and shoulders in the frame, so a photo position reads as one.
void PaintSitter(QPainter& p, const QRectF& frame)
{
    const QColor figure = Studio::Photo.darker(125);
    // The shorter side sizes the figure, so it keeps its proportions in wide and tall frames.
    const double unit = std::min(frame.width(), frame.height());
    const QPointF head(frame.center().x(), frame.top() + frame.height() * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    p.drawEllipse(head, unit * 0.18, unit * 0.22);
    // The shoulders are an ellipse centred below the frame, of which the clip leaves 0.24 of unit
    // showing. The clip must be turned off again, or later drawing would be cut to this frame.
    p.setClipRect(frame);
    p.drawEllipse(QPointF(frame.center().x(), frame.bottom() + unit * 0.1), unit * 0.42, unit * 0.34);
    p.setClipping(false);
}

QImage LayoutThumbnail(const TTemplate& layout, double pixelScale)
{
    QImage image = Studio::Canvas({ThumbnailSide, ThumbnailSide}, pixelScale);
    image.fill(Studio::Card);
    const TPaperType& paper = layout.Paper;
    const double pageWidth = OrientedWidth(paper.Width, paper.Height, layout.PaperAlign);
    const double pageHeight = OrientedHeight(paper.Width, paper.Height, layout.PaperAlign);
    // A page without width or height cannot be scaled, so its thumbnail stays a blank card.
    if (pageWidth <= 0 || pageHeight <= 0)
        return image;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // This scale turns paper units into points, unlike pixelScale: a 200 x 100 page gives 0.44, is
    // drawn 88 x 44 and starts at 6, 28.
    const double scale = PaperRoom / std::max(pageWidth, pageHeight);
    p.translate((ThumbnailSide - pageWidth * scale) / 2, (ThumbnailSide - pageHeight * scale) / 2);
    p.setPen(QPen(Studio::Line, 1));
    p.setBrush(Studio::Tray);
    p.drawRect(QRectF(0, 0, pageWidth * scale, pageHeight * scale));

    for (const TTemplateIDPic& pic : layout.Pics) {
        const TIDType& type = pic.IdType;
        const QRectF frame(pic.PicX * scale, pic.PicY * scale,
                           OrientedWidth(type.Width, type.Height, pic.PicAlign) * scale,
                           OrientedHeight(type.Width, type.Height, pic.PicAlign) * scale);
        p.setPen(Qt::NoPen);
        p.setBrush(Studio::Photo);
        p.drawRect(frame);
        PaintSitter(p, frame);
        if (!pic.HasText)
            continue;
        p.setPen(QPen(Studio::Muted, 1));
        // TextPos is used as a y for landscape text and as an x for any other value, measured from
        // the paper's corner, not the photo's.
        const double at = pic.TextPos * scale;
        if (pic.TextAlign.toLower() == u"landscape")
            p.drawLine(QPointF(frame.left() + 1, at + 1), QPointF(frame.right() - 1, at + 1));
        else
            p.drawLine(QPointF(at + 1, frame.top() + 1), QPointF(at + 1, frame.bottom() - 1));
    }
    return image;
}

} // namespace

std::vector<NamedPicture> TemplateThumbnails(const QList<TTemplate>& templates, double scale)
{
    std::vector<NamedPicture> thumbnails;
    for (const TTemplate& layout : templates) {
        // INDEX_PIC is a path below the working folder; only those in image\ are ours.
        const QString prefix = QStringLiteral("\\image\\");
        if (!layout.IndexPic.startsWith(prefix, Qt::CaseInsensitive) || layout.Pics.isEmpty())
            continue;
        // The prefix has 7 characters: \image\a.bmp gives a.bmp.
        thumbnails.push_back({layout.IndexPic.mid(prefix.size()), LayoutThumbnail(layout, scale)});
    }
    return thumbnails;
}
