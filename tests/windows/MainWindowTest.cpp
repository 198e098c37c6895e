#include "MainWindowTest.h"

#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "SourceScreen.h"
#include "TIdItem.h"
#include "TemplateScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

const QString ThreeTemplates = QStringLiteral(
    "[GENERAL]\nTEMPLATE_COUNT=3\n"
    "[TEMPLATE_1]\nDESC=二寸两张\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=Landscape\n"
    "PIC_COUNT=2\nPIC_NO_1=1\nPIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\n"
    "PIC_NO_2=1\nPIC_ALIGN_2=portrait\nPIC_X_2=60\nPIC_Y_2=5\n"
    "[TEMPLATE_2]\nDESC=竖版一张\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=portrait\n"
    "PIC_COUNT=1\nPIC_NO_1=2\nPIC_ALIGN_1=portrait\nPIC_X_1=5\nPIC_Y_1=5\n"
    "[TEMPLATE_3]\nDESC=空白\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=Landscape\n"
    "PIC_COUNT=0\n");

void MainWindowTest::TearDown()
{
    window.reset();
    WorkflowTest::TearDown();
}

TSourceFileSelForm& MainWindowTest::open()
{
    window = std::make_unique<TSourceFileSelForm>(state);
    customDialog = new TSelfDefineTemplForm(state, window.get());
    window->AskToReplace = [this](const QString& question) {
        replaceQuestions << question;
        return replaceAnswer;
    };
    window->show();
    return *window;
}

QString MainWindowTest::photoFolder(const QString& name, const std::vector<QColor>& colours)
{
    QDir(workDir()).mkpath(name);
    for (size_t i = 0; i < colours.size(); ++i) {
        const QString file = QStringLiteral("%1/%2/photo%3.%4")
                                 .arg(workDir(), name)
                                 .arg(i + 1)
                                 .arg(i % 2 == 0 ? "bmp" : "jpg");
        WritePhoto(file, 400, 500, colours[i]);
    }
    return path(name);
}

void MainWindowTest::chooseFolder(const QString& folder)
{
    QTreeView* tree = window->PanelSrcImg->ShellTreeView1;
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // Chosen once the model has read the folder's parent, which would otherwise
    // replace the chosen entry under the tree's feet.
    const QString parent = QFileInfo(folder).path();
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    model->fetchMore(model->index(parent));
    loaded.wait(1000);
    tree->setCurrentIndex(model->index(folder));
    ASSERT_EQ(state.CurrentFolder, folder);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->PanelSrcImg->thumbnailsLoading(); }, 60000));
}

void MainWindowTest::doubleClickThumbnail(int cell)
{
    QTest::mouseDClick(window->PanelSrcImg->ImgSrc[cell - 1], Qt::LeftButton);
}

void MainWindowTest::doubleClickTemplate(int cell)
{
    QTest::mouseDClick(window->PanelTemplate->ImgTempl[cell - 1], Qt::LeftButton);
}

void MainWindowTest::doubleClickStrip(int n)
{
    QTest::mouseDClick(window->ImgSelectedSrc[n - 1], Qt::LeftButton);
}

void MainWindowTest::clickPreview()
{
    QTest::mouseClick(window->ImgBtPreview, Qt::LeftButton);
}

void MainWindowTest::clickSource()
{
    QTest::mouseClick(window->ImgSource, Qt::LeftButton);
}

void MainWindowTest::dropOnSlot(int n, int slotNo)
{
    QTest::mousePress(window->ImgSelectedSrc[n - 1], Qt::LeftButton);
    QTest::mouseRelease(window->ImgSelectedSrc[n - 1], Qt::LeftButton);
    QMimeData data;
    data.setData(PictureWidget::DragFormat, QByteArray("ImgSelectedSrc"));
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot(slotNo).Image, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot(slotNo).Image, &drop);
}

QColor MiddleOf(const QImage& picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}
