#pragma once

#include "FaceFeatures.h"

#include <QImage>
#include <QString>

// Looks for frontal faces in a photo on a reduced grey copy (faces down to
// about 40 pixels wide), then for the 68 landmarks of the subject (the largest
// face, or of those nearly as large the one nearest the centre) at a working
// scale, and from them the eyes, chin, face width and, above the face, the
// crown. Any other face wider than a third of the subject's makes the search
// Several; smaller ones (people far behind, a badge) do not count. Throws std::runtime_error
// with an operator message when the landmark model cannot be read. Safe to
// call from several threads; the model is read once per process.
[[nodiscard]] FaceSearch FindFace(const QImage& photo);

// The crown of a face whose eyes, chin and width are measured, looked for in
// `photo` again (after its backdrop changed); estimated where it is not seen.
void MeasureCrown(const QImage& photo, FaceFeatures& face);

// The face search looks at no copy of a photo whose shorter side is larger:
// a photo decoded with both sides at least this is searched as its whole self.
inline constexpr int FaceSearchSide = 1200;

// Reads the landmark model now rather than at the first search. Throws
// std::runtime_error with an operator message when it cannot be read.
void LoadLandmarkModel();

// The landmark model's file; the packaged one until set. Takes effect when
// the model is first needed.
void SetLandmarkModelPath(const QString& path);
[[nodiscard]] QString LandmarkModelPath();

// The operator's note for a search that found no single face; empty for one face.
[[nodiscard]] QString FaceNotice(FaceCount count);
