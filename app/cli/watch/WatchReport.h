#pragma once

#include "HotFolder.h"

#include <QByteArray>
#include <QString>

// What the terminal shows of a watch: a line per photo, and while a sheet
// prints, a bar on the line below the last.

// "23:58:01 IMG_1.jpg printed", "... failed: REASON", "... saved OUT.jpg";
// "(after a restart)" marks a photo a kill had left in hand.
[[nodiscard]] QString SheetLine(const Finished& finished);
// The same as one JSON object on one line, for machines:
// {"time","photo","template","outcome","code","reason","moved_to","output","recovered"}.
[[nodiscard]] QByteArray SheetJson(const Finished& finished, int templateNo);
// "IMG_1.jpg [#######-------------]  35% TEXT", `width` marks wide.
[[nodiscard]] QString ProgressBar(const QString& photo, int percent, const QString& text, int width = 20);
