#pragma once

#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

// Each test runs in a working folder of its own (the current directory), with
// the interface pictures in image/ and the configuration it writes in conf/.
class WorkflowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] QString workDir() const { return dir_.path(); }
    [[nodiscard]] QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Writes conf/<name> as UTF-8 (marked with a byte-order mark).
    void writeConf(const QString& name, const QString& text) const;
    // The configuration most tests use: ID type 1 (35 x 45 mm), paper 1
    // (152 x 102 mm) and the templates given.
    void writeStandardConf(const QString& templates) const;

    MessageRecorder messages;

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

// A Template.cf with `count` templates of one landscape photo each.
[[nodiscard]] QString ManyTemplates(int count);

// A photo in one colour; `file` is written as BMP or JPEG by its extension.
[[nodiscard]] QImage SolidPhoto(int width, int height, const QColor& colour);
void WritePhoto(const QString& file, int width, int height, const QColor& colour);

// The mean difference per channel between two pictures of one size.
[[nodiscard]] double MeanDifference(const QImage& a, const QImage& b);

// Whether two colours are within the tolerance of a JPEG round trip.
[[nodiscard]] bool CloseTo(QColor actual, QColor expected, int tolerance = 24);
