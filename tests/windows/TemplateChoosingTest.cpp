#include "MainWindowTest.h"

#include "GridPaging.h"
#include "PictureWidget.h"
#include "SourceScreen.h"
#include "TIdItem.h"
#include "TemplateScreen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {

// `count` templates of one photo each, named 模板1, 模板2 ...
QString Templates(int count)
{
    QString text = QStringLiteral("[GENERAL]\nTEMPLATE_COUNT=%1\n").arg(count);
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("[TEMPLATE_%1]\nDESC=模板%1\nINDEX_PIC=\\image\\srcImgBg.bmp\n"
                               "PAPER_NO=1\nPAPER_ALIGN=Landscape\nPIC_COUNT=1\nPIC_NO_1=1\n"
                               "PIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\n").arg(i);
    return text;
}

void Wheel(QWidget* widget, int delta)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

class TemplateChoosing : public MainWindowTest {
protected:
    TemplateScreen& screen() { return *window->PanelTemplate; }
    void showTemplates() { QTest::mouseClick(window->ImgTemplate, Qt::LeftButton); }
};

} // namespace

TEST_F(TemplateChoosing, AClickSelectsAndSaysThePaperDoubleClickOrOkChooses)
{
    writeStandardConf(ThreeTemplates);
    open();
    showTemplates();
    EXPECT_FALSE(screen().BtChooseTempl->isEnabled());

    QTest::mouseClick(screen().ImgTempl[1], Qt::LeftButton);
    EXPECT_EQ(state.CurrentTemplate, 0);
    EXPECT_TRUE(window->InfoLabel->text().startsWith(QStringLiteral("竖版一张（6寸相纸）")));
    EXPECT_TRUE(screen().BtChooseTempl->isEnabled());
    QTest::mouseClick(screen().BtChooseTempl, Qt::LeftButton);
    EXPECT_EQ(state.CurrentTemplate, 2);
    EXPECT_EQ(window->InfoLabel->text(), QStringLiteral("已选用模板：竖版一张（6寸相纸）"));

    doubleClickTemplate(1);
    EXPECT_EQ(state.CurrentTemplate, 1);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
}

TEST_F(TemplateChoosing, TheWheelTurnsPagesWithinTheList)
{
    writeStandardConf(Templates(25)); // 26 entries: three pages
    open();
    showTemplates();
    QTest::mouseClick(screen().ImgTempl[0], Qt::LeftButton);
    const struct {
        int delta;
        int page;
    } turns[] = {{-120, 2}, {-60, 2}, {-60, 3}, {-120, 3}, {240, 1}, {120, 1}};
    for (const auto& turn : turns) {
        Wheel(&screen(), turn.delta);
        EXPECT_EQ(state.TemplPage, turn.page) << turn.delta;
    }
    EXPECT_FALSE(screen().BtChooseTempl->isEnabled()); // the selection stayed on its page
    EXPECT_TRUE(window->InfoLabel->text().isEmpty());
    EXPECT_EQ(TemplatePaging.pageAfterWheel(1, 0, 3), 1);
}

TEST_F(TemplateChoosing, TheWheelTurnsThePhotoPagesToo)
{
    writeStandardConf(ThreeTemplates);
    open();
    chooseFolder(photoFolder("photos", std::vector<QColor>(10, Qt::gray)));
    Wheel(window->PanelSrcImg, -120);
    EXPECT_EQ(state.SrcPage, 2);
    EXPECT_TRUE(window->PanelSrcImg->ImgUpSrc->isVisible());
    Wheel(window->PanelSrcImg, -120);
    EXPECT_EQ(state.SrcPage, 2);
    Wheel(window->PanelSrcImg, 120);
    EXPECT_EQ(state.SrcPage, 1);
}

TEST_F(TemplateChoosing, ANewTemplateAsksOnceBeforeEditedSlotsAreRefilled)
{
    writeStandardConf(ThreeTemplates);
    open();
    chooseFolder(photoFolder("photos", {Qt::red, Qt::blue}));
    doubleClickThumbnail(1);
    doubleClickThumbnail(2);
    showTemplates();
    doubleClickTemplate(1);
    clickPreview();
    showTemplates();
    doubleClickTemplate(2); // nothing edited yet: no question
    doubleClickTemplate(1);
    EXPECT_TRUE(replaceQuestions.isEmpty());

    clickPreview();
    dropOnSlot(2, 1);
    showTemplates();
    replaceAnswer = false;
    doubleClickTemplate(2);
    EXPECT_EQ(state.CurrentTemplate, 1);
    ASSERT_EQ(replaceQuestions.size(), 1);
    EXPECT_TRUE(replaceQuestions[0].contains(QStringLiteral("已编辑的2个位置将被替换")))
        << replaceQuestions[0].toStdString();
    doubleClickTemplate(1); // the page's own template refills nothing
    EXPECT_EQ(replaceQuestions.size(), 1);

    replaceAnswer = true;
    doubleClickTemplate(2);
    EXPECT_EQ(state.CurrentTemplate, 2);
    EXPECT_EQ(replaceQuestions.size(), 2);
}
