#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reads the windows' pictures from image/ below the working folder. A picture
// that cannot be read comes back blank and its error is kept, so a window can
// tell the operator once about every picture it lacks.
class InterfacePictures {
public:
    explicit InterfacePictures(QString workDir) : workDir_(std::move(workDir)) {}

    [[nodiscard]] QImage operator()(const QString& name);
    [[nodiscard]] const QStringList& errors() const { return errors_; }

private:
    QString workDir_;
    QStringList errors_;
};
