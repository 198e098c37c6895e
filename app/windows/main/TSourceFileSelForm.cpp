#include "TSourceFileSelForm.h"

#include "AppState.h"
#include "DensePictures.h"
#include "FaceFinder.h"
#include "SlotCheck.h"
#include "GridPaging.h"
#include "HandlerEdge.h"
#include "ImageControl.h"
#include "InterfacePictures.h"
#include "LibraryPage.h"
#include "LibraryPrint.h"
#include "Messages.h"
#include "PageComposition.h"
#include "PictureFile.h"
#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "PrintLog.h"
#include "PrintThroughLibrary.h"
#include "PrinterColour.h"
#include "PrinterGridPage.h"
#include "ReplaceQuestions.h"
#include "SaveFolder.h"
#include "ScreenDensity.h"
#include "SelectedPhotos.h"
#include "SourceScreen.h"
#include "StartFolder.h"
#include "SystemPrint.h"
#include "TemplateCaption.h"
#include "TemplateScreen.h"
#include "TIdItem.h"
#include "TitleBarDrag.h"
#include "TodayPrintsDialog.h"
#include "WaitCursor.h"
#include "WorkPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QPrinter>
#include <QShortcut>

namespace {

const QRect ScreenArea(78, 71, 573, 379);
// The band above the information line, where the window is dragged.
constexpr int TitleHeight = 40;
// Photo n of the strip is shown at left StripLefts[n - 1]: the strip fills from the right.
constexpr std::array<int, 5> StripLefts{551, 455, 359, 263, 166};

// Connects a control's signal to a handler that reports its own errors.
template <typename Signal, typename Handler>
void OnSignal(PictureWidget* control, Signal signal, QObject* context, Handler handler)
{
    QObject::connect(control, signal, context, [handler] { RunHandler(handler); });
}

// Shows a text on a label for its lifetime and then the earlier text again,
// also when the operation throws.
class TemporaryText {
public:
    TemporaryText(QLabel* label, const QString& text) : label_(label), earlier_(label->text())
    {
        label_->setText(text);
    }
    ~TemporaryText() { label_->setText(earlier_); }
    TemporaryText(const TemporaryText&) = delete;
    TemporaryText& operator=(const TemporaryText&) = delete;

private:
    QLabel* label_;
    QString earlier_;
};

// The preview's information line: the paper, and what the face search of the
// last filled slot could not do.
QString PreviewInfo(const QString& paper, const QString& faceNotice)
{
    return faceNotice.isEmpty() ? paper : paper + QStringLiteral("　") + faceNotice;
}

} // namespace

TSourceFileSelForm::TSourceFileSelForm(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("SourceFileSelForm"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(800, 600);
    ImgBg = new PictureWidget(this, QStringLiteral("ImgBg"));
    ImgBg->place(0, 0, 800, 600);

    state_.WorkDir = CurrentWorkDir();
    state_.Config.loadMainSettings(state_.WorkDir);
    if (!state_.Config.LandmarkModel.isEmpty())
        SetLandmarkModelPath(state_.Config.LandmarkModel);
    state_.PrinterColours = LoadPrinterColour(state_.Config.Quality, state_.Config.Findings);
    state_.Debug = DebugOutput(state_.Config.DebugMode, state_.WorkDir);
    state_.Debug.message(QStringLiteral("program runs under debug mode!"));
    state_.Debug.prepareFolder();

    state_.SelectedCount = 0;
    state_.CurrentTemplate = 0;
    state_.Previewed = false;
    state_.PageBmp = QImage();
    state_.SelectedBmps = {};
    state_.Config.loadLists(state_.WorkDir);
    state_.IdItems.clear();
    pixelRatio_ = devicePixelRatioF();

    createButtons();
    state_.CurrentScreen = Screen::SourceSelect;
    PanelSrcImg = new SourceScreen(state_, this);
    PanelSrcImg->setGeometry(ScreenArea);
    PanelTemplate = new TemplateScreen(state_, this);
    PanelTemplate->setGeometry(ScreenArea);
    PanelTemplate->hide();
    PanelPreview = new PreviewScreen(state_, this);
    PanelPreview->setGeometry(ScreenArea);
    PanelPreview->hide();
    connect(ChkSoftProof, &QCheckBox::toggled, PanelPreview, &PreviewScreen::setSoftProof);
    createStrip();
    const QStringList pictureErrors = loadInterfacePictures();
    if (const QString start = StartFolder(LastUsedFolder(), state_.WorkDir); !start.isEmpty())
        PanelSrcImg->openFolder(start);
    else
        PanelSrcImg->revealFolder(state_.WorkDir);
    connect(PanelSrcImg, &SourceScreen::photoChosen, this,
            [this] { RunHandler([this] { PopMenuItemSelImgClick(); }); });
    connect(PanelTemplate, &TemplateScreen::templateChosen, this,
            [this] { RunHandler([this] { PopMenuItemSelTemplClick(); }); });
    connect(PanelTemplate, &TemplateScreen::templateSelected, this, [this](int item) {
        InfoLabel->setText(item == 0 ? QString()
                                     : TemplateCaption(state_.TemplateNo(item))
                                           + QStringLiteral("：双击或按“确定”选用"));
    });

    state_.TemplPage = 1;
    const QStringList thumbnailErrors = PanelTemplate->ShowTemplPage();

    InfoLabel = new QLabel(this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setGeometry(145, 45, 490, 24);
    InfoLabel->setAlignment(Qt::AlignCenter);
    QFont bold = InfoLabel->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    InfoLabel->setFont(bold);
    InfoLabel->setAutoFillBackground(true);
    QPalette white = InfoLabel->palette();
    white.setColor(QPalette::Window, Qt::white);
    InfoLabel->setPalette(white);
    state_.ShowFaceNotice = [this, label = QPointer<QLabel>(InfoLabel)](const QString& notice) {
        if (label)
            label->setText(PreviewInfo(state_.TemplateNo(state_.CurrentTemplate).Paper.Desc, notice));
    };
    state_.FirstPhotoChanged = true;

    PrintDialog1 = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    AskToGoOn = [this](const QString& question) {
        return QMessageBox::question(this, QStringLiteral("证件照检查"), question) == QMessageBox::Yes;
    };
    AskToReplace = [this](const QString& question) {
        return QMessageBox::question(this, QApplication::applicationDisplayName(), question)
            == QMessageBox::Yes;
    };
    lastSaveFilter_ = QStringLiteral("BMP 位图 (*.bmp)");
    SaveDialog1 = [this]() -> std::optional<PageFileChoice> {
        const QString bitmaps = QStringLiteral("BMP 位图 (*.bmp)");
        QString filter = lastSaveFilter_;
        const QString name = QFileDialog::getSaveFileName(
            this, QStringLiteral("保存排版"), SaveFolder(QStringLiteral("page")),
            bitmaps + QStringLiteral(";;JPEG 图片 (*.jpg *.jpeg)"), &filter, QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty())
            return std::nullopt;
        lastSaveFilter_ = filter;
        return PageFileChoice{name, filter == bitmaps ? PageFileFormat::Bitmap : PageFileFormat::Jpeg};
    };
    reportStartFindings(pictureErrors + thumbnailErrors);
    new ScreenDensity(*this, [this](double ratio) { RunHandler([this, ratio] { setPixelRatio(ratio); }); });
}

void TSourceFileSelForm::setPixelRatio(double ratio)
{
    pixelRatio_ = ratio;
    for (PictureWidget* control : findChildren<PictureWidget*>())
        control->setPixelRatio(ratio);
    (void)loadInterfacePictures(); // its findings were told at start
    if (!state_.CurrentFolder.isEmpty())
        PanelSrcImg->ShowSrcPage();
    (void)PanelTemplate->ShowTemplPage();
    for (int n = 1; n <= state_.SelectedCount; ++n)
        showInStrip(n);
    if (state_.CurrentTemplate > 0)
        ShowSelectedTemplate();
    PanelPreview->setPixelRatio(ratio);
}

void TSourceFileSelForm::createButtons()
{
    const auto button = [this](const char* name, int left, int top) {
        auto* control = new PictureWidget(this, QString::fromLatin1(name));
        control->place(left, top, 28, 28);
        control->setCursor(Qt::PointingHandCursor);
        return control;
    };
    ImgSource = button("ImgSource", 688, 80);
    ImgTemplate = button("ImgTemplate", 688, 150);
    ImgBtPreview = button("ImgBtPreview", 688, 220);
    ImgPrint = button("ImgPrint", 688, 290);
    ImgSave = button("ImgSave", 688, 360);
    ImgMinimize = button("ImgMinimize", 716, 8);
    ImgClose = button("ImgClose", 748, 8);
    (new TitleBarDrag(this, TitleHeight))->watch(ImgBg);

    OnSignal(ImgSource, &PictureWidget::clicked, this, [this] { ImgSourceClick(); });
    OnSignal(ImgTemplate, &PictureWidget::clicked, this, [this] { ImgTemplateClick(); });
    OnSignal(ImgBtPreview, &PictureWidget::clicked, this, [this] { ImgBtPreviewClick(); });
    OnSignal(ImgPrint, &PictureWidget::clicked, this, [this] { ImgPrintClick(); });
    OnSignal(ImgSave, &PictureWidget::clicked, this, [this] { ImgSaveClick(); });
    OnSignal(ImgMinimize, &PictureWidget::clicked, this, [this] { showMinimized(); });
    OnSignal(ImgClose, &PictureWidget::clicked, this, [] { QCoreApplication::quit(); });

    const auto shortcut = [this](QKeyCombination keys, void (TSourceFileSelForm::*handler)()) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    shortcut(Qt::CTRL | Qt::Key_P, &TSourceFileSelForm::ImgPrintClick);
    shortcut(Qt::CTRL | Qt::Key_S, &TSourceFileSelForm::ImgSaveClick);

    ChkSoftProof = new QCheckBox(QStringLiteral("模拟打印效果"), this);
    ChkSoftProof->setObjectName(QStringLiteral("ChkSoftProof"));
    ChkSoftProof->setToolTip(QStringLiteral("按打印机颜色配置文件显示照片打印出来的颜色"));
    QFont small = ChkSoftProof->font();
    small.setPixelSize(12);
    ChkSoftProof->setFont(small);
    ChkSoftProof->setGeometry(688, 417, 100, 16);
    ChkSoftProof->hide();

    SpinCopies = new QSpinBox(this);
    SpinCopies->setObjectName(QStringLiteral("SpinCopies"));
    SpinCopies->setRange(1, 99);
    SpinCopies->setSuffix(QStringLiteral(" 份"));
    SpinCopies->setToolTip(QStringLiteral("打印份数"));
    SpinCopies->setFont(small);
    SpinCopies->setGeometry(676, 440, 60, 22);
    BtTodayPrints = new QPushButton(QStringLiteral("今日打印"), this);
    BtTodayPrints->setObjectName(QStringLiteral("BtTodayPrints"));
    BtTodayPrints->setFont(small);
    BtTodayPrints->setGeometry(740, 440, 58, 22);
    connect(BtTodayPrints, &QPushButton::clicked, this, [this] { RunHandler([this] { showTodayPrints(); }); });
}

void TSourceFileSelForm::createStrip()
{
    for (int n = 1; n <= MaxSelectedPhotos; ++n) {
        auto* control = new PictureWidget(this, QStringLiteral("ImgSelectedSrc%1").arg(n), true);
        control->place(StripLefts[n - 1], 481, 80, 56);
        control->hide();
        const auto press = [this, n] { state_.DraggedPhotoNo = n; };
        connect(control, &PictureWidget::pressed, this, press);
        connect(control, &PictureWidget::dragStarted, this, press);
        OnSignal(control, &PictureWidget::doubleClicked, this,
                 [this] { PopMenuItemRmvSeledImgClick(); });
        ImgSelectedSrc[n - 1] = control;
    }
    ImgSelectedTemplate = new PictureWidget(this, QStringLiteral("ImgSelectedTemplate"), true);
    ImgSelectedTemplate->place(47, 470, 80, 80);
}

// A missing or unreadable interface picture leaves its control blank; the
// result names the pictures that could not be read.
QStringList TSourceFileSelForm::loadInterfacePictures()
{
    InterfacePictures picture(state_.WorkDir, pixelRatio_);
    ImgBg->setPicture(picture(QStringLiteral("img_background.jpg")));
    const std::pair<PictureWidget*, const char*> buttons[] = {
        {ImgMinimize, "bt_minimize"}, {ImgClose, "bt_close"}, {ImgSource, "bt_source_file_sel"},
        {ImgTemplate, "bt_template"}, {ImgBtPreview, "bt_preview"}, {ImgPrint, "bt_print"},
        {ImgSave, "bt_save"},
    };
    for (const auto& [control, name] : buttons) {
        control->setPicture(picture(QString::fromLatin1(name) + ".bmp"));
        if (!control->picture().isNull())
            control->fitToPicture();
    }
    const QImage up = picture(QStringLiteral("bt_up.bmp"));
    const QImage down = picture(QStringLiteral("bt_down.bmp"));
    PanelSrcImg->setPictures(up, down, picture(QStringLiteral("srcImgBg.bmp")));
    PanelTemplate->setPictures(up, down);
    return picture.errors();
}

// Everything start-up found wrong, in one message, so a broken file cannot
// bury the window under boxes.
void TSourceFileSelForm::reportStartFindings(const QStringList& pictureErrors) const
{
    const QStringList findings = state_.Config.Findings + pictureErrors;
    if (!findings.isEmpty())
        ShowMessage(QStringLiteral("启动时发现以下问题：\n") + findings.join('\n'));
}

void TSourceFileSelForm::showScreen(QWidget* screen)
{
    for (QWidget* panel : {static_cast<QWidget*>(PanelSrcImg), static_cast<QWidget*>(PanelTemplate),
                           static_cast<QWidget*>(PanelPreview)})
        panel->setVisible(panel == screen);
    ChkSoftProof->setVisible(screen == PanelPreview && !state_.PrinterColours.proof.isEmpty());
}

void TSourceFileSelForm::ImgSourceClick()
{
    state_.CurrentScreen = Screen::SourceSelect;
    SetStripDragMode();
    showScreen(PanelSrcImg);
    InfoLabel->clear();
}

void TSourceFileSelForm::ImgTemplateClick()
{
    state_.CurrentScreen = Screen::TemplateSelect;
    SetStripDragMode();
    showScreen(PanelTemplate);
    InfoLabel->clear();
}

void TSourceFileSelForm::SetStripDragMode()
{
    for (PictureWidget* control : ImgSelectedSrc)
        control->setDragEnabled(state_.CurrentScreen == Screen::Preview);
}

void TSourceFileSelForm::ImgBtPreviewClick()
{
    const WaitCursor wait;
    if (state_.SelectedCount < 1) {
        ShowMessage(QStringLiteral("请先选中至少一个源图像！"));
        ImgSourceClick();
        return;
    }
    if (state_.CurrentTemplate == 0) {
        ShowMessage(QStringLiteral("请先选择模板！"));
        ImgTemplateClick();
        return;
    }
    InfoLabel->setText(state_.TemplateNo(state_.CurrentTemplate).Paper.Desc);
    // A preview whose build failed is built again.
    if (state_.CurrentScreen == Screen::Preview && state_.LastBuiltTemplate != 0)
        return;
    state_.CurrentScreen = Screen::Preview;
    SetStripDragMode();
    showScreen(PanelPreview);
    state_.Previewed = true;
    PanelPreview->BuildPreview();
}

void TSourceFileSelForm::PopMenuItemSelImgClick()
{
    const int item = SourcePaging.itemAt(state_.SrcPage, state_.ClickedSrcCell);
    if (item > state_.FolderFileCount())
        return;
    const QString name = QDir(state_.CurrentFolder).filePath(state_.FolderFiles[item - 1]);
    const QString pushOut =
        PushOutFirstQuestion(state_.SelectedCount, MaxSelectedPhotos, state_.SelectedNames[0]);
    if (IsAlreadySelected(state_, name)) {
        ShowMessage(QStringLiteral("注意：本文件已经被选中！"));
    } else if (pushOut.isEmpty() || AskToReplace(pushOut)) {
        const WaitCursor wait;
        // Read first: a file that cannot be read changes nothing.
        QImage photo;
        QString colourFinding;
        LoadPictureFile(photo, name, {}, &colourFinding);
        if (AddSelectedPhoto(state_, name, photo) == SelectOutcome::PushedOutFirst)
            for (int k = 0; k + 1 < MaxSelectedPhotos; ++k)
                ImgSelectedSrc[k]->setPicture(ImgSelectedSrc[k + 1]->picture());
        showInStrip(state_.SelectedCount);
        if (!colourFinding.isEmpty())
            ShowMessage(colourFinding);
    }
    WriteSelectedPhotosDebug(state_);
}

void TSourceFileSelForm::showInStrip(int n)
{
    PictureWidget* control = ImgSelectedSrc[n - 1];
    ShowBitmapInImage(control->control(), state_.SelectedBmps[n - 1]);
    control->refresh();
    control->show();
}

void TSourceFileSelForm::PopMenuItemRmvSeledImgClick()
{
    const int n = state_.DraggedPhotoNo;
    const int count = state_.SelectedCount;
    if (state_.CurrentScreen == Screen::SourceSelect && RemoveSelectedPhoto(state_, n)) {
        for (int k = n; k < count; ++k)
            ImgSelectedSrc[k - 1]->setPicture(ImgSelectedSrc[k]->picture());
        ImgSelectedSrc[count - 1]->hide();
    }
    WriteSelectedPhotosDebug(state_);
}

void TSourceFileSelForm::PopMenuItemSelTemplClick()
{
    const int i = TemplatePaging.itemAt(state_.TemplPage, state_.ClickedTemplCell);
    if (i > state_.TemplateCount())
        return;
    // The custom entry is laid out anew each time, so it always refills the page.
    const bool refills = i != state_.LastBuiltTemplate || i == state_.TemplateCount();
    if (const QString question = EditedSlotsQuestion(state_.Slots());
        refills && !question.isEmpty() && !AskToReplace(question))
        return;
    if (i == state_.TemplateCount()) {
        emit customTemplateRequested();
        return;
    }
    state_.CurrentTemplate = i;
    ShowSelectedTemplate();
    InfoLabel->setText(QStringLiteral("已选用模板：") + TemplateCaption(state_.TemplateNo(i)));
}

void TSourceFileSelForm::ShowSelectedTemplate()
{
    ImgSelectedTemplate->control().picture = QImage();
    ImgSelectedTemplate->refresh();
    const QString indexPic = state_.TemplateNo(state_.CurrentTemplate).IndexPic;
    if (!indexPic.isEmpty())
        LoadPictureIntoImage(ImgSelectedTemplate->control(),
                             PictureForDensity(WorkPath(state_.WorkDir, indexPic),
                                               ImgSelectedTemplate->control().ratio).path);
    ImgSelectedTemplate->refresh();
}

bool TSourceFileSelForm::slotsPassOrOperatorGoesOn(const QString& action)
{
    const QString question = FailingSlotsQuestion(state_.Slots(), action);
    return question.isEmpty() || AskToGoOn(question);
}

void TSourceFileSelForm::ImgPrintClick()
{
    if (const QString notReady = CheckReadyToPrint(state_); !notReady.isEmpty()) {
        ShowMessage(notReady);
        return;
    }
    if (!slotsPassOrOperatorGoesOn(QStringLiteral("打印")))
        return;
    const TemporaryText info(InfoLabel, QStringLiteral("正在打印，请稍候..."));
    {
        // The hourglass only around work, never over a dialog waiting for the operator.
        const WaitCursor wait;
        ComposePage(state_);
    }
    if (state_.Config.PrintUsingSdk)
        printThroughLibrary();
    else
        printThroughSystemPrinter();
}

void TSourceFileSelForm::printThroughLibrary()
{
    QImage onGrid;
    {
        const WaitCursor wait;
        onGrid = PrinterGridPage(state_.PageBmp, state_.Slots(), SlotCutMarks(state_));
    }
    const int copies = SpinCopies->value();
    const LibraryPrintEnd end = PrintThroughLibrary(onGrid, state_.PrinterColours.toPrinter,
                                                    ShowPrintSteps(state_.Config.MainIni), this, copies);
    logPrint(copies, end.outcome);
    const QImage& printed = end.printed;
    // The page keeps the printer's size until the next preview; an upright
    // page, printed turned, keeps its own.
    if (!printed.isNull() && !IsUpright(state_.PageBmp))
        state_.PageBmp = printed;
}

void TSourceFileSelForm::printThroughSystemPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintDialog1(printer))
        return;
    const QPoint offset = state_.Config.printOffset(state_.TemplateNo(state_.CurrentTemplate));
    {
        const WaitCursor wait;
        PrintOnSystemPrinter(printer, state_.PageBmp, offset);
    }
    logPrint(printer.copyCount(), QStringLiteral("已发送到 %1").arg(printer.printerName()));
}

namespace {

PrintLog UsersPrintLog()
{
    return PrintLog(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/prints"));
}

} // namespace

// A log that cannot be written costs the record, never the print.
void TSourceFileSelForm::logPrint(int copies, const QString& outcome) const
{
    try {
        UsersPrintLog().append({QDateTime::currentDateTime(), state_.TemplateNo(state_.CurrentTemplate).Desc,
                                copies, outcome});
    } catch (const std::exception& error) {
        ShowMessage(QStringLiteral("无法记录这次打印：") + QString::fromUtf8(error.what()));
    }
}

void TSourceFileSelForm::showTodayPrints()
{
    TodayPrintsDialog dialog(UsersPrintLog().day(QDate::currentDate()), this);
    dialog.exec();
}

void TSourceFileSelForm::ImgSaveClick()
{
    if (const QString notReady = CheckReadyToPrint(state_); !notReady.isEmpty()) {
        ShowMessage(notReady);
        return;
    }
    if (!slotsPassOrOperatorGoesOn(QStringLiteral("保存")))
        return;
    ComposePage(state_);
    const std::optional<PageFileChoice> choice = SaveDialog1();
    if (!choice)
        return;
    const auto [fileName, format] = ResolvePageFile(choice->fileName, choice->format);
    {
        const WaitCursor wait;
        SavePageFile(state_.PageBmp, fileName, format);
    }
    RememberSaveFolder(QStringLiteral("page"), fileName);
    ShowMessage(QStringLiteral("已成功保存照片: ") + fileName);
}

void TSourceFileSelForm::closeEvent(QCloseEvent* event)
{
    state_.PageBmp = QImage();
    state_.Config.MainIni = LiveIniFile();
    state_.SelectedBmps = {};
    event->accept();
}
