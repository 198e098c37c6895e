#include "WorkflowFixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

void WorkflowTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QDir work(dir_.path());
    work.mkdir("conf");
    work.mkdir("image");
    const QDir pictures(QStringLiteral(FRAMEWISE_DATA_DIR "/image"));
    for (const QString& name : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(name), work.filePath("image/" + name));
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // What the program remembers per user stays in this test's folder.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, work.filePath("settings"));
}

void WorkflowTest::TearDown()
{
    QDir::setCurrent(previousDir_);
}

void WorkflowTest::writeConf(const QString& name, const QString& text) const
{
    QFile file(path("conf/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
}

void WorkflowTest::writeStandardConf(const QString& templates) const
{
    writeConf("Main.cf", "[GENERAL]\nDebugMode=false\n");
    writeConf("IDType.cf", "[GENERAL]\nID_TYPE_COUNT=2\n"
                           "[ID_TYPE_1]\nDESC=二寸\nWIDTH=35\nHEIGHT=45\n"
                           "[ID_TYPE_2]\nDESC=一寸\nWIDTH=25\nHEIGHT=35\n");
    writeConf("PaperType.cf", "[GENERAL]\nPRINT_PAPER_COUNT=1\n"
                              "[PRINT_PAPER_1]\nDESC=6寸相纸\nWIDTH=152\nHEIGHT=102\n");
    writeConf("Template.cf", templates);
}

QString ManyTemplates(int count)
{
    QString text = QStringLiteral("[GENERAL]\nTEMPLATE_COUNT=%1\n").arg(count);
    for (int n = 1; n <= count; ++n)
        text += QStringLiteral("[TEMPLATE_%1]\nDESC=模板%1\nINDEX_PIC=\\image\\srcImgBg.bmp\n"
                               "PAPER_NO=1\nPAPER_ALIGN=landscape\nPIC_COUNT=1\n"
                               "PIC_NO_1=1\nPIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\n")
                    .arg(n);
    return text;
}

QImage SolidPhoto(int width, int height, const QColor& colour)
{
    QImage photo(width, height, QImage::Format_BGR888);
    photo.fill(colour);
    return photo;
}

void WritePhoto(const QString& file, int width, int height, const QColor& colour)
{
    ASSERT_TRUE(SolidPhoto(width, height, colour).save(file, nullptr, 95)) << file.toStdString();
}

double MeanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (double(x.width()) * x.height() * 3);
}

bool CloseTo(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}
