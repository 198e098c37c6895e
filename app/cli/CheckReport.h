#pragma once

#include "IdCheck.h"

#include <QByteArray>
#include <QString>

// The check of one photo as one JSON object: photo, type, face, rules (each
// with rule, value, min, max, pass) and pass.
[[nodiscard]] QByteArray CheckJson(const QString& photo, int type, const IdCheck& check);

// The check as lines for a person: each rule's readout and whether it passes.
[[nodiscard]] QString CheckText(const QString& photo, const QString& typeName, const IdCheck& check);
