#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// The caption as a picture: black text at (0, 0) on white, as wide as the text
// with one "0" more (a character of margin at the right) and as high as the font.
[[nodiscard]] QImage MakeCaptionBitmap(const QString& text, const QFont& font);
