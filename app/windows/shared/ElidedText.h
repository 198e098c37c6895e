#pragma once

#include <QString>

class QFontMetrics;
class QLabel;
class QSize;

// `text` shortened in the middle until it fits `box` in the metrics' font, on
// one line or, with `wrap`, on as many lines as the box holds; the start and the
// end (a file's extension) stay. Text that fits is kept whole.
[[nodiscard]] QString ElideMiddle(const QString& text, const QFontMetrics& metrics, QSize box,
                                  bool wrap = false);

// Shows `text` in the label shortened in the middle to the label's size; the
// full text is its tooltip.
void ShowElidedText(QLabel& label, const QString& text);
