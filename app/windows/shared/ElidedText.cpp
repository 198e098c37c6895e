/*
 * Shortens text by measuring candidates: the whole text first, then a binary search over how many
 * characters to keep around an ellipsis.
 */
#include "ElidedText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSize>

#include <climits>

namespace {

bool Fits(const QString& text, const QFontMetrics& metrics, QSize box, bool wrap)
{
    if (!wrap)
        return metrics.horizontalAdvance(text) <= box.width();
    // The height is left practically unlimited so that the wrapped text reports its full need,
    // which is then compared with the box.
    const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), INT_MAX),
                                              Qt::TextWordWrap | Qt::AlignHCenter, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

// The text with all but `kept` characters taken out of its middle.
QString Shortened(const QString& text, qsizetype kept)
{
    // An odd count favours the start: keeping 5 of "abcdefgh" gives "abc…gh".
    const qsizetype tail = kept / 2;
    return text.left(kept - tail) + QChar(0x2026) + text.right(tail);
}

} // namespace

QString ElideMiddle(const QString& text, const QFontMetrics& metrics, QSize box, bool wrap)
{
    if (Fits(text, metrics, box, wrap))
        return text;
    // The longest shortening that fits: fitting shrinks with every character kept.
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        // Rounding up guarantees progress: with low 3 and high 4 the middle is 4, where rounding
        // down would try 3 forever.
        const qsizetype middle = (low + high + 1) / 2;
        if (Fits(Shortened(text, middle), metrics, box, wrap))
            low = middle;
        else
            high = middle - 1;
    }
    // If nothing fits, low is still 0 and the ellipsis alone remains.
    return Shortened(text, low);
}

void ShowElidedText(QLabel& label, const QString& text)
{
    label.setText(ElideMiddle(text, label.fontMetrics(), label.contentsRect().size(),
                              label.wordWrap()));
    label.setToolTip(text);
}
