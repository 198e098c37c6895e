#pragma once
// The command line program run in a fresh working folder with the shipped
// Main.cf, PaperType.cf and Template.cf and three ID types of its own.

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>


// Type 1 fits the portrait as its slot places it; type 2 has no rules and no
// digital size; type 3 asks for a digital photo in a window no JPEG can meet.
inline const char* const IdTypes = R"([GENERAL]
ID_TYPE_COUNT=3
[ID_TYPE_1]
DESC=check
WIDTH=35
HEIGHT=45
HORIZONTAL_LIMIT_LINE_COUNT=3
VERTICAL_LIMIT_LINE_COUNT=1
HORIZONTAL_LIMIT_LINE_1=4
HORIZONTAL_LIMIT_LINE_2=17.5
HORIZONTAL_LIMIT_LINE_3=34
VERTICAL_LIMIT_LINE_1=17.5
HEAD_HEIGHT_MIN=28
HEAD_HEIGHT_MAX=33
EYE_LINE_MIN=20
CHIN_GAP_MIN=7
FACE_WIDTH_MIN=14
FACE_WIDTH_MAX=22
MAX_TILT=8
; the test portrait smiles with parted lips, her eyes 43 pixels apart
MOUTH_OPEN_MAX=0.2
EYE_DISTANCE_MIN=40
DIGITAL_WIDTH=354
DIGITAL_HEIGHT=472
DIGITAL_MIN_KB=15
DIGITAL_MAX_KB=40
[ID_TYPE_2]
DESC=plain
WIDTH=35
HEIGHT=45
[ID_TYPE_3]
DESC=impossible
WIDTH=35
HEIGHT=45
DIGITAL_WIDTH=600
DIGITAL_HEIGHT=600
DIGITAL_MAX_KB=1
)";

class Cli : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir_.path()).mkdir(QStringLiteral("conf"));
        for (const char* name : {"Main.cf", "PaperType.cf", "Template.cf"})
            QFile::copy(QStringLiteral(FRAMEWISE_ASSETS_DIR "/conf/") + name, path(QStringLiteral("conf/") + name));
        WriteFile(path(QStringLiteral("conf/IDType.cf")), IdTypes);
    }

    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }

    // Saves a picture as a JPEG in the working folder.
    QString photo(const QString& name, const QImage& picture) const
    {
        const QString file = path(name);
        EXPECT_TRUE(picture.save(file, "JPEG", 95));
        return file;
    }

    struct Run {
        int exit;
        QByteArray out, err;
    };

    [[nodiscard]] Run run(const QStringList& args) const
    {
        QProcess cli;
        cli.setWorkingDirectory(dir_.path());
        cli.start(QStringLiteral(FRAMEWISE_CLI), args);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput(),
                cli.readAllStandardError()};
    }

    QTemporaryDir dir_;
};
