#include "MainWindowTest.h"

#include "PageComposition.h"
#include "PictureWidget.h"
#include "PictureFile.h"
#include "RealPortrait.h"
#include "SheetFill.h"

#include <QDir>
#include <QTest>

namespace {

class SheetPage : public MainWindowTest {};

} // namespace

// framewise-cli sheet composes through ComposeSheet: for one photo its page
// must be the page the window previews, prints and saves.
TEST_F(SheetPage, OnePhotoGivesTheWindowsPage)
{
    writeStandardConf(ThreeTemplates);
    writeConf("Main.cf", "[GENERAL]\nCutMarks=true\nAutoPlaceFace=true\n[PRINT_ADJUST]\nResampling=quality\n");
    const QString folder = workDir() + "/portraits";
    QDir().mkpath(folder);
    ASSERT_TRUE(RealPortrait().save(folder + "/photo1.jpg", "JPEG", 95));
    open();
    chooseFolder(folder);
    doubleClickThumbnail(1);
    QImage fromFile;
    LoadPictureFile(fromFile, folder + "/photo1.jpg");
    ASSERT_EQ(state.SelectedBmps[0], fromFile); // the command line reads it the same way

    for (const int templateNo : {1, 2}) { // two photos on a page across; one on an upright page
        SCOPED_TRACE(templateNo);
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
        doubleClickTemplate(templateNo);
        clickPreview();
        ASSERT_EQ(state.CurrentTemplate, templateNo);
        ComposePage(state);
        const FilledSheet sheet = ComposeSheet(state.TemplateNo(templateNo), {fromFile},
                                               state.Config.AutoPlaceFace, state.Config.CutMarks);
        EXPECT_EQ(sheet.page, state.PageBmp);
        EXPECT_TRUE(sheet.notices.isEmpty()) << sheet.notices.join('|').toStdString();
        clickSource();
    }
}
