#include "Bitmap24.h"
#include "FreeRotation.h"
#include "RealPortrait.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Type 1 fits the portrait as its slot places it; type 2 has no rules and no
// digital size; type 3 asks for a digital photo in a window no JPEG can meet.
const char* const IdTypes = R"([GENERAL]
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

QJsonObject Rule(const QJsonObject& report, const QString& name)
{
    for (const QJsonValue& rule : report[QStringLiteral("rules")].toArray())
        if (rule[QStringLiteral("rule")] == name)
            return rule.toObject();
    return {};
}

} // namespace

TEST_F(Cli, ChecksAPortraitAndATurnedCopyAsJson)
{
    QImage portrait = RealPortrait();
    const QString upright = photo(QStringLiteral("upright.jpg"), portrait);
    const Run passing = run({QStringLiteral("check"), upright, QStringLiteral("--type"), QStringLiteral("1"),
                             QStringLiteral("--json")});
    const QJsonObject report = QJsonDocument::fromJson(passing.out).object();
    EXPECT_EQ(passing.exit, 0) << passing.out.constData() << passing.err.constData();
    EXPECT_EQ(report[QStringLiteral("photo")], upright);
    EXPECT_EQ(report[QStringLiteral("type")], 1);
    EXPECT_EQ(report[QStringLiteral("face")], true);
    EXPECT_EQ(report[QStringLiteral("pass")], true);
    EXPECT_EQ(report[QStringLiteral("crown_seen")], true);
    QStringList names;
    for (const QJsonValue& rule : report[QStringLiteral("rules")].toArray())
        names << rule[QStringLiteral("rule")].toString();
    EXPECT_EQ(names, (QStringList{"head_height", "eye_line", "chin_gap", "face_width", "tilt"}));
    const QJsonObject head = Rule(report, QStringLiteral("head_height"));
    EXPECT_NEAR(head[QStringLiteral("value")].toDouble(), 30, 1);
    EXPECT_EQ(head[QStringLiteral("min")], 28);
    EXPECT_EQ(head[QStringLiteral("max")], 33);
    EXPECT_TRUE(Rule(report, QStringLiteral("eye_line"))[QStringLiteral("max")].isNull());

    // Turned 12 degrees, the head leans beyond the 8 the type allows.
    const QString turned = photo(QStringLiteral("turned.jpg"), RotateBitmap(portrait, QColor(192, 184, 180), 12));
    const Run failing = run({QStringLiteral("check"), turned, QStringLiteral("--type"), QStringLiteral("1"),
                             QStringLiteral("--json")});
    EXPECT_EQ(failing.exit, 1) << failing.out.constData() << failing.err.constData();
    const QJsonObject tilt = Rule(QJsonDocument::fromJson(failing.out).object(), QStringLiteral("tilt"));
    EXPECT_NEAR(tilt[QStringLiteral("value")].toDouble(), 12 - 2.7, 1.0); // the head's own lean is 2.7 the other way
    EXPECT_EQ(tilt[QStringLiteral("pass")], false);
}

TEST_F(Cli, ExitsWithTwoForNoFaceOrNoPhotoAndSaysWhy)
{
    const QString wall = photo(QStringLiteral("wall.jpg"), NewBitmap24(300, 400, QColor(200, 190, 180)));
    const struct {
        const char* name;
        QStringList args;
        const char* reason;
    } cases[] = {
        {"no face", {"check", wall, "--type", "1"}, "未检测到人脸"},
        {"no photo", {"check", path("missing.jpg"), "--type", "1"}, "文件不存在"},
        {"no such type", {"check", wall, "--type", "9"}, "no ID type 9"},
        {"no command", {wall, "--type", "1"}, "needs a command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.args);
        EXPECT_EQ(result.exit, 2);
        EXPECT_TRUE(QString::fromLocal8Bit(result.err).contains(QString::fromUtf8(c.reason))) << result.err.constData();
    }
    const Run help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.contains("framewise-cli check PHOTO --type N"));
    EXPECT_EQ(run({QStringLiteral("--version")}).exit, 0);
}

TEST_F(Cli, ExportsTheDigitalPhotoInsideItsWindowOrSaysHowNearItCame)
{
    const QString portrait = photo(QStringLiteral("portrait.jpg"), RealPortrait());
    const QString out = path(QStringLiteral("digital.jpg"));
    const Run fits = run({QStringLiteral("export"), portrait, QStringLiteral("--type"), QStringLiteral("1"),
                          QStringLiteral("-o"), out});
    EXPECT_EQ(fits.exit, 0) << fits.err.constData();
    EXPECT_EQ(QImage(out).size(), QSize(354, 472));
    EXPECT_GE(QFile(out).size(), 15 * 1024);
    EXPECT_LE(QFile(out).size(), 40 * 1024);

    const Run impossible = run({QStringLiteral("export"), portrait, QStringLiteral("--type"), QStringLiteral("3"),
                                QStringLiteral("-o"), out});
    EXPECT_EQ(impossible.exit, 1);
    EXPECT_TRUE(QString::fromLocal8Bit(impossible.err).contains(QStringLiteral("最接近的为"))) << impossible.err.constData();
    EXPECT_EQ(QImage(out).size(), QSize(600, 600));

    const Run none = run({QStringLiteral("export"), portrait, QStringLiteral("--type"), QStringLiteral("2"),
                          QStringLiteral("-o"), out});
    EXPECT_EQ(none.exit, 2);
}
