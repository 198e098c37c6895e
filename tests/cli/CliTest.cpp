#include "Bitmap24.h"
#include "CliFixture.h"
#include "FreeRotation.h"
#include "RealPortrait.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QJsonObject Rule(const QJsonObject& report, const QString& name)
{
    for (const QJsonValue& rule : report[QStringLiteral("rules")].toArray())
        if (rule[QStringLiteral("rule")] == name)
            return rule.toObject();
    return {};
}

// A finished 35 x 45 photo cut from the portrait so that its head is `headMm` tall.
QImage FinishedPhoto(double headMm)
{
    const double pixelsPerMm = (PortraitChin.y() - PortraitCrown.y()) / headMm;
    const QSizeF frame(35 * pixelsPerMm, 45 * pixelsPerMm);
    const QPointF topLeft(PortraitCrown.x() - frame.width() / 2, 0);
    return RealPortrait().copy(QRectF(topLeft, frame).toRect());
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
    EXPECT_EQ(names, (QStringList{"head_height", "eye_line", "chin_gap", "face_width", "tilt", "eyes_open",
                                  "mouth_closed", "pose", "sharpness", "lighting", "exposure", "compression",
                                  "face_inside", "resolution", "eye_distance"}));
    const QJsonObject head = Rule(report, QStringLiteral("head_height"));
    EXPECT_NEAR(head[QStringLiteral("value")].toDouble(), 30, 1);
    EXPECT_EQ(head[QStringLiteral("min")], 28);
    EXPECT_EQ(head[QStringLiteral("max")], 33);
    EXPECT_TRUE(Rule(report, QStringLiteral("eye_line"))[QStringLiteral("max")].isNull());
    const QJsonObject pose = Rule(report, QStringLiteral("pose"));
    EXPECT_NEAR(pose[QStringLiteral("yaw")].toDouble(), 0, 3) << pose[QStringLiteral("pitch")].toDouble();
    EXPECT_EQ(Rule(report, QStringLiteral("eyes_open"))[QStringLiteral("min")], 0.15);

    // Turned 12 degrees, the head leans beyond the 8 the type allows.
    const QString turned = photo(QStringLiteral("turned.jpg"), RotateBitmap(portrait, QColor(192, 184, 180), 12));
    const Run failing = run({QStringLiteral("check"), turned, QStringLiteral("--type"), QStringLiteral("1"),
                             QStringLiteral("--json")});
    EXPECT_EQ(failing.exit, 1) << failing.out.constData() << failing.err.constData();
    const QJsonObject tilt = Rule(QJsonDocument::fromJson(failing.out).object(), QStringLiteral("tilt"));
    EXPECT_NEAR(tilt[QStringLiteral("value")].toDouble(), 12 - 2.7, 1.0); // the head's own lean is 2.7 the other way
    EXPECT_EQ(tilt[QStringLiteral("pass")], false);
}

TEST_F(Cli, AuditsAFinishedPhotoAsItIsFramedWithAsIs)
{
    const struct {
        double headMm;
        int exit;
    } cases[] = {{24, 1}, {30.5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headMm);
        const QString finished = photo(QStringLiteral("finished.jpg"), FinishedPhoto(c.headMm));
        const QStringList args{QStringLiteral("check"), finished, QStringLiteral("--type"), QStringLiteral("1"),
                               QStringLiteral("--json")};
        const Run audit = run(args + QStringList{QStringLiteral("--as-is")});
        EXPECT_EQ(audit.exit, c.exit) << audit.out.constData() << audit.err.constData();
        const QJsonObject head = Rule(QJsonDocument::fromJson(audit.out).object(), QStringLiteral("head_height"));
        EXPECT_NEAR(head[QStringLiteral("value")].toDouble(), c.headMm, 1);
    }
    // Without --as-is the small head is placed on the guide lines again and passes.
    const QString small = photo(QStringLiteral("small.jpg"), FinishedPhoto(24));
    EXPECT_EQ(run({QStringLiteral("check"), small, QStringLiteral("--type"), QStringLiteral("1")}).exit, 0);
}

TEST_F(Cli, ExitsWithTwoForNoFaceOrNoPhotoAndSaysWhy)
{
    const QString wall = photo(QStringLiteral("wall.jpg"), NewBitmap24(300, 400, QColor(200, 190, 180)));
    QImage pair = NewBitmap24(1024, 512, Qt::white);
    QPainter(&pair).drawImage(0, 0, RealPortrait());
    QPainter(&pair).drawImage(512, 0, RealPortrait());
    const QString two = photo(QStringLiteral("two.jpg"), pair);
    const QString out = path(QStringLiteral("digital.jpg"));
    const struct {
        const char* name;
        QStringList args;
        const char* reason;
    } cases[] = {
        {"no face", {"check", wall, "--type", "1"}, "未检测到人脸"},
        {"no photo", {"check", path("missing.jpg"), "--type", "1"}, "文件不存在"},
        {"no such type", {"check", wall, "--type", "9"}, "no ID type 9"},
        {"no command", {wall, "--type", "1"}, "needs a command"},
        {"export of no one", {"export", wall, "--type", "1", "-o", out}, "未检测到人脸"},
        {"export of two", {"export", two, "--type", "1", "-o", out}, "多张人脸"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.args);
        EXPECT_EQ(result.exit, 2);
        EXPECT_TRUE(QString::fromLocal8Bit(result.err).contains(QString::fromUtf8(c.reason))) << result.err.constData();
    }
    EXPECT_FALSE(QFile::exists(out));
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
    EXPECT_NEAR(QImage(out).dotsPerMeterX() * 0.0254, 354 / (35 / 25.4), 1); // the printed width's density

    // A failing rule: the draft is written for the operator to judge.
    QFile::remove(out);
    QImage portraitBitmap = RealPortrait();
    const QString turned = photo(QStringLiteral("turned.jpg"), RotateBitmap(portraitBitmap, Qt::white, 12));
    const Run leaning = run({QStringLiteral("export"), turned, QStringLiteral("--type"), QStringLiteral("1"),
                             QStringLiteral("-o"), out});
    EXPECT_EQ(leaning.exit, 1);
    EXPECT_TRUE(QString::fromLocal8Bit(leaning.err).contains(QStringLiteral("倾斜"))) << leaning.err.constData();
    EXPECT_EQ(QImage(out).size(), QSize(354, 472));

    const Run impossible = run({QStringLiteral("export"), portrait, QStringLiteral("--type"), QStringLiteral("3"),
                                QStringLiteral("-o"), out});
    EXPECT_EQ(impossible.exit, 1);
    EXPECT_TRUE(QString::fromLocal8Bit(impossible.err).contains(QStringLiteral("最接近的为"))) << impossible.err.constData();
    EXPECT_EQ(QImage(out).size(), QSize(600, 600));

    const Run none = run({QStringLiteral("export"), portrait, QStringLiteral("--type"), QStringLiteral("2"),
                          QStringLiteral("-o"), out});
    EXPECT_EQ(none.exit, 2);
}

TEST_F(Cli, PutsThePersonOnTheColourAskedForOrExitsWithWhy)
{
    const QString sitter = photo(QStringLiteral("sitter.jpg"), DrawnSitter(400, 520, QColor(67, 142, 219)));
    const QString wall = photo(QStringLiteral("wall.jpg"), BrickWall(400, 520));
    const QString sliver = photo(QStringLiteral("sliver.jpg"), NewBitmap24(40, 4000, QColor(67, 142, 219)));
    const QString out = path(QStringLiteral("out.png")), matte = path(QStringLiteral("matte.png"));
    const struct {
        const char* name;
        QStringList args;
        int exit;
    } cases[] = {
        {"a busy backdrop", {"backdrop", wall, "--colour", "white", "-o", out}, 1},
        {"no photo", {"backdrop", path("missing.jpg"), "--colour", "white", "-o", out}, 2},
        {"a photo no portrait has", {"backdrop", sliver, "--colour", "white", "-o", out}, 2},
        {"no such colour", {"backdrop", sitter, "--colour", "purple", "-o", out}, 2},
        {"no colour", {"backdrop", sitter, "-o", out}, 2},
        {"a format not written", {"backdrop", sitter, "--colour", "red", "-o", path("out.gif")}, 2},
        {"a matte that is no PNG", {"backdrop", sitter, "--colour", "red", "-o", out, "--matte", path("m.jpg")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.args);
        EXPECT_EQ(result.exit, c.exit) << result.err.constData();
        EXPECT_FALSE(result.err.isEmpty());
        EXPECT_FALSE(QFile::exists(out));
    }

    ASSERT_EQ(run({"backdrop", sitter, "--colour", "10,200,30", "-o", out, "--matte", matte}).exit, 0);
    const QImage onColour(out), cut(matte);
    ASSERT_EQ(onColour.size(), QSize(400, 520));
    EXPECT_EQ(QColor(onColour.pixel(5, 5)), QColor(10, 200, 30));
    EXPECT_EQ(qGray(cut.pixel(5, 5)), 0);
    EXPECT_EQ(qGray(cut.pixel(200, 200)), 255) << "the face is the person's";
    const Pixel face = Bgr(onColour.convertToFormat(QImage::Format_BGR888), 200, 200);
    EXPECT_NEAR(face[2], 224, 12);

    const QString jpeg = path(QStringLiteral("out.jpg"));
    ASSERT_EQ(run({"backdrop", sitter, "--colour", "白", "-o", jpeg}).exit, 0);
    EXPECT_GE(qGray(QImage(jpeg).pixel(5, 5)), 250);
}
