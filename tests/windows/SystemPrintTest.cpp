#include "MainWindowTest.h"

#include "PictureWidget.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTest>

namespace {

constexpr int RenderDpi = 300;

// Three templates, one 35 x 45 mm photo each at 10, 5 mm: landscape on 152 mm
// paper, landscape on 89 mm paper, and upright.
const QString OffsetTemplates = QStringLiteral(
    "[GENERAL]\nTEMPLATE_COUNT=3\n"
    "[TEMPLATE_1]\nDESC=wide\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=landscape\nPIC_COUNT=1\n"
    "PIC_NO_1=1\nPIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\n"
    "[TEMPLATE_2]\nDESC=narrow\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=2\nPAPER_ALIGN=landscape\nPIC_COUNT=1\n"
    "PIC_NO_1=1\nPIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\n"
    "[TEMPLATE_3]\nDESC=upright\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=Portrait\nPIC_COUNT=1\n"
    "PIC_NO_1=1\nPIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\n");

// The red photo's rectangle on the first page of the PDF, in millimetres.
QRectF RedPhotoOn(const QString& pdf)
{
    const QString prefix = pdf + "-page";
    const int status = QProcess::execute("pdftoppm", {"-r", QString::number(RenderDpi), "-png",
                                                      "-singlefile", pdf, prefix});
    EXPECT_EQ(status, 0) << "pdftoppm (poppler-utils) failed";
    const QImage page(prefix + ".png");
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                red |= QRect(x, y, 1, 1);
        }
    const double mm = 25.4 / RenderDpi;
    return {red.x() * mm, red.y() * mm, red.width() * mm, red.height() * mm};
}

class SystemPrinting : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeStandardConf(OffsetTemplates);
        writeConf("PaperType.cf", "[GENERAL]\nPRINT_PAPER_COUNT=2\n"
                                  "[PRINT_PAPER_1]\nDESC=6寸\nWIDTH=152\nHEIGHT=102\n"
                                  "[PRINT_PAPER_2]\nDESC=3.5寸\nWIDTH=89\nHEIGHT=127\n");
        writeConf("Main.cf", "[PRINT_ADJUST]\nPrintUsingSdk=false\n"
                             "PORTRAIT_X=600\nPORTRAIT_Y=300\nLANDSCAPE_X=1200\nLANDSCAPE_Y=0\n");
        open();
        // 7:9 like the frame, so the photo fills it.
        QDir(workDir()).mkdir("photos");
        WritePhoto(path("photos/red.bmp"), 700, 900, QColor(220, 0, 0));
        chooseFolder(path("photos"));
        doubleClickThumbnail(1);
    }

    // Prints template `templateNo` to a PDF file; returns the file.
    QString printTemplate(int templateNo)
    {
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
        doubleClickTemplate(templateNo);
        clickPreview();
        const QString pdf = path(QStringLiteral("page%1.pdf").arg(templateNo));
        window->PrintDialog1 = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            return true;
        };
        window->InfoLabel->setText("earlier");
        QTest::mouseClick(window->ImgPrint, Qt::LeftButton);
        EXPECT_EQ(window->InfoLabel->text(), "earlier");
        return pdf;
    }
};

} // namespace

// At 1200 dpi 600 printer pixels are 12.7 mm, 300 are 6.35 mm.
TEST_F(SystemPrinting, PhotoKeepsItsMillimetresAtTheOffsetOfTheTemplatesKey)
{
    struct Case {
        int templateNo;
        QPointF offsetMm;
    };
    const Case cases[] = {
        {1, {25.4, 0}},     // landscape on wide paper: LANDSCAPE_X, LANDSCAPE_Y
        {2, {12.7, 6.35}},  // landscape on paper at most 100 mm wide: PORTRAIT_
        {3, {12.7, 6.35}},  // upright: PORTRAIT_
    };
    for (const Case& c : cases) {
        const QRectF photo = RedPhotoOn(printTemplate(c.templateNo));
        constexpr double pixel = 25.4 / RenderDpi;
        EXPECT_NEAR(photo.width(), 35, 2 * pixel) << c.templateNo;
        EXPECT_NEAR(photo.height(), 45, 2 * pixel) << c.templateNo;
        EXPECT_NEAR(photo.x(), c.offsetMm.x() + 10, 2 * pixel) << c.templateNo;
        EXPECT_NEAR(photo.y(), c.offsetMm.y() + 5, 2 * pixel) << c.templateNo;
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

// The hourglass belongs around work, not over a dialog waiting for the operator.
TEST_F(SystemPrinting, NoHourglassOverThePrintDialog)
{
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();
    bool hourglass = true;
    window->PrintDialog1 = [&](QPrinter&) {
        hourglass = QApplication::overrideCursor() != nullptr;
        return false;
    };
    QTest::mouseClick(window->ImgPrint, Qt::LeftButton);
    EXPECT_FALSE(hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
