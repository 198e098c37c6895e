#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reads the windows' pictures from image/ below the working folder, the dense
// ones for a screen of `ratio` pixels a point where there are any; a picture
// carries its pixel ratio. A picture that cannot be read comes back blank and
// its error is kept, so a window can tell the operator once about every
// picture it lacks.
class InterfacePictures {
public:
    explicit InterfacePictures(QString workDir, double ratio = 1.0)
        : workDir_(std::move(workDir)), ratio_(ratio) {}

    [[nodiscard]] QImage operator()(const QString& name);
    [[nodiscard]] const QStringList& errors() const { return errors_; }

private:
    QString workDir_;
    double ratio_;
    QStringList errors_;
};
