#include "IniFile.h"

#include "ConfFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <QRandomGenerator>

namespace {

IniFile Parse(const QString& text)
{
    return IniFile::parse(text.toUtf8().prepend("\xEF\xBB\xBF"));
}

TEST(IniFile, TextValues)
{
    const IniFile ini = Parse(
        "; a comment line\n"
        "orphan=before any section\n"
        "[General]\r\n"
        "  Plain  =   spaced out   \r\n"
        "Quoted = \"  kept inside  \"\n"
        "Single='x'\n"
        "Mismatched=\"x'\n"
        "Lone=\"\n"
        "Empty=\n"
        "Twice=first\n"
        "TWICE=second\n"
        "Equals=a=b\n"
        "no equals sign here\n"
        "=no key\n"
        "[Broken\n"
        "Lost=1\n"
        "[general]\n"
        "Later=merged\n");
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"GENERAL", "plain", "spaced out"},
        {"general", "QUOTED", "  kept inside  "},
        {"General", "Single", "x"},
        {"General", "Mismatched", "\"x'"},
        {"General", "Lone", "\""},
        {"General", "Empty", ""},
        {"General", "Twice", "first"},
        {"General", "Equals", "a=b"},
        {"General", "Later", "merged"},
        {"General", "Lost", "default"},
        {"General", "orphan", "default"},
        {"Broken", "Lost", "default"},
        {"Missing", "Plain", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readText(c.section, c.key, "default"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST(IniFile, TextsAreCutAt2047Characters)
{
    const QString longText(5000, u'字');
    const IniFile ini = Parse("[s]\nlong=" + longText + "\nshort=" + longText.left(2047) + "\n");
    EXPECT_EQ(ini.readText("s", "long", {}), longText.left(2047));
    EXPECT_EQ(ini.readText("s", "short", {}), longText.left(2047));
}

TEST(IniFile, IntegerValues)
{
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"42", 42},
        {"  -17  ", -17},
        {"+8", 8},
        {"007", 7},
        {"0x1F", 31},
        {"0XfF", 255},
        {"$10", 16},
        {"-$10", -16},
        {"\"12\"", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648},
        {"0x7FFFFFFF", 2147483647},
        // Malformed or out of range: the default.
        {"2147483648", -1},
        {"-2147483649", -1},
        {"0x80000000", -1},
        {"99999999999999999999", -1},
        {"12.5", -1},
        {"1e3", -1},
        {"12abc", -1},
        {"0x", -1},
        {"$", -1},
        {"$G", -1},
        {"", -1},
        {"-", -1},
        {"1 2", -1},
        {"１２", -1}, // full-width digits
    };
    for (const auto& c : cases) {
        const IniFile ini = Parse(QString("[s]\nkey=%1\n").arg(QString::fromUtf8(c.value)));
        EXPECT_EQ(ini.readInteger("s", "key", -1), c.expected) << c.value;
    }
    EXPECT_EQ(Parse("").readInteger("s", "key", 10), 10);
}

TEST(IniFile, DecimalValues)
{
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {"3", 3},
        {"3.", 3},
        {".5", 0.5},
        {"+2.5e2", 250},
        {"1E-1", 0.1},
        // Malformed or out of range: the default.
        {"1,5", -9},
        {"1.5mm", -9},
        {"abc", -9},
        {"", -9},
        {".", -9},
        {"1e", -9},
        {"inf", -9},
        {"nan", -9},
        {"0x10", -9},
        {"1e999", -9},
    };
    for (const auto& c : cases) {
        const IniFile ini = Parse(QString("[s]\nkey=%1\n").arg(c.value));
        EXPECT_DOUBLE_EQ(ini.readDecimal("s", "key", -9), c.expected) << c.value;
    }
}

TEST(IniFile, GbkUnlessTheFileStartsWithAUtf8Mark)
{
    // "[揮]\n名称=二寸\n" in GBK: the trail byte of 揮 is ']', so the section
    // name comes out whole only when the text is decoded before it is split.
    const QByteArray gbk("[\x93\x5D]\n\xC3\xFB\xB3\xC6=\xB6\xFE\xB4\xE7\n");
    EXPECT_EQ(IniFile::parse(gbk).readText("揮", "名称", {}), "二寸");

    const QByteArray utf8 = QString("[证件]\n名称=二寸\n").toUtf8();
    EXPECT_EQ(IniFile::parse("\xEF\xBB\xBF" + utf8).readText("证件", "名称", {}), "二寸");
    // Without the mark the same bytes are read as GBK: something, but not 二寸.
    EXPECT_NE(IniFile::parse(utf8).readText("证件", "名称", {}), "二寸");
}

TEST(IniFile, UndecodableBytesAreReplacedAndTheRestIsRead)
{
    const QByteArray bytes("[s]\nbad=a\xFF\xFFz\ncut=\xB6\xFE\xB4\nnext=1\nlast=\xB6");
    const IniFile ini = IniFile::parse(bytes);
    EXPECT_EQ(ini.readText("s", "bad", {}), QString("a\uFFFD\uFFFDz"));
    EXPECT_EQ(ini.readText("s", "cut", {}), QString("二\uFFFD"));
    EXPECT_EQ(ini.readInteger("s", "next", 0), 1);
    EXPECT_EQ(ini.readText("s", "last", {}), QString("\uFFFD"));
}

TEST(IniFile, MalformedFilesNeverCrash)
{
    QRandomGenerator random(20261215);
    QByteArray junk(1 << 16, '\0');
    for (char& byte : junk)
        byte = char(random.bounded(256));
    const QByteArray hugeLine = "[s]\nkey=" + QByteArray(8 << 20, '7') + "\n[" + QByteArray(1 << 20, 'x');
    for (const QByteArray& bytes : {junk, hugeLine, QByteArray("[[[]]]===\n\r\r\n]="), QByteArray()}) {
        const IniFile ini = IniFile::parse(bytes);
        EXPECT_EQ(ini.readInteger("s", "key", 5), 5);
        EXPECT_EQ(ini.readText("s", "key", {}).size(), bytes == hugeLine ? 2047 : 0);
    }
}

TEST(IniFile, WindowsUnicodeFilesAndEveryLineEnd)
{
    const QString text = "[证件]\n名称=二寸\n宽=35\n";
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
        be += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    }
    const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
    QByteArray cr = utf8, crlf = utf8;
    cr.replace('\n', '\r');
    crlf.replace("\n", "\r\n");
    for (const QByteArray& bytes : {le, be, cr, crlf}) {
        const IniFile ini = IniFile::parse(bytes);
        EXPECT_EQ(ini.readText("证件", "名称", {}), "二寸") << bytes.toHex().toStdString();
        EXPECT_EQ(ini.readInteger("证件", "宽", 0), 35) << bytes.toHex().toStdString();
    }
}

// Nothing that is not a small regular file is read: a FIFO would block the
// start for good and /dev/zero would never end.
TEST(IniFile, OnlySmallRegularFilesAreRead)
{
    const ConfFolder folder;
    const QString conf = folder.workDir() + "/conf/";
    ASSERT_EQ(mkfifo(QFile::encodeName(conf + "fifo.cf").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", conf + "zero.cf"));
    ASSERT_TRUE(QFile::link(conf + "gone.cf", conf + "broken.cf"));
    QDir(conf).mkdir("folder.cf");
    QFile large(conf + "large.cf");
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("[Rule]\nGroup=5\n");
    ASSERT_TRUE(large.resize(MaxIniFileBytes + 1)); // sparse
    large.close();
    folder.write("ok.cf", "[Rule]\nGroup=5\n");

    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"ok.cf", ""},
        {"missing.cf", "找不到配置文件："},
        {"broken.cf", "找不到配置文件："},
        {"fifo.cf", "配置文件不是普通文件，未读取："},
        {"zero.cf", "配置文件不是普通文件，未读取："},
        {"folder.cf", "配置文件不是普通文件，未读取："},
        {"large.cf", "配置文件大于1 MiB，未读取，已使用默认值："},
    };
    for (const auto& c : cases) {
        QString problem;
        const IniFile ini = IniFile::load(conf + c.name, &problem);
        const bool read = *c.problem == 0;
        EXPECT_EQ(ini.readInteger("Rule", "Group", 10), read ? 5 : 10) << c.name;
        EXPECT_EQ(problem, read ? QString() : c.problem + conf + c.name);
    }
}

TEST(LiveIniFile, EachReadSeesTheFileAsItIsNow)
{
    const ConfFolder folder;
    const LiveIniFile live(folder.workDir() + "/conf/Main.cf");
    EXPECT_EQ(live.readInteger("Max", "Zoom", 100), 100);
    folder.writeGbk("Main.cf", "[Max]\nZoom=300\n");
    EXPECT_EQ(live.readInteger("Max", "Zoom", 100), 300);
    folder.writeGbk("Main.cf", "[Max]\nZoom=250\n");
    EXPECT_EQ(live.readInteger("Max", "Zoom", 100), 250);
}

} // namespace
