#pragma once

#include "BackdropColour.h"
#include "ConfigRecords.h"
#include "FaceFeatures.h"
#include "PersonCutout.h"

#include <QImage>
#include <QString>

#include <optional>

// What filling a slot does with the photo's backdrop.
struct BackdropChoice {
    std::optional<BackdropColour> always; // asked for outright: every photo gets it
    bool whereRefused = false;            // the type's BACKDROP where its BACKGROUND refuses the photo's

    [[nodiscard]] bool any() const { return always || whereRefused; }
};

// The colour the photo's backdrop becomes under `choice`, if any.
[[nodiscard]] std::optional<BackdropColour> BackdropFor(const QImage& photo, const FaceSearch& search,
                                                        const TIDType& type, const BackdropChoice& choice);

// The face's points a cutout is seeded with, when one face was found.
[[nodiscard]] std::optional<FacePoints> FacePointsOf(const FaceSearch& search);

// The person of `photo` on `colour`, at the photo's full size.
[[nodiscard]] CutoutResult CutOutOnto(const QImage& photo, const FaceSearch& search, BackdropColour colour,
                                      QImage& composite);

// A photo on its new backdrop, extended with the colour above and beside the
// head as far as the type's guide lines need, its face moved with it and its
// crown looked for again; `refusal` says why the photo was left as it was.
struct SwappedBackdrop {
    QImage photo;
    FaceSearch search;
    QString refusal;
};

[[nodiscard]] SwappedBackdrop SwapBackdrop(const QImage& photo, const FaceSearch& search, const TIDType& type,
                                           const QString& picAlign, BackdropColour colour);

// Puts `photo` on the backdrop `choice` asks for, if any, with `search` moved
// along; returns why it could not (empty when it could or was not asked).
[[nodiscard]] QString SwapChosenBackdrop(QImage& photo, FaceSearch& search, const TIDType& type,
                                         const QString& picAlign, const BackdropChoice& choice);
