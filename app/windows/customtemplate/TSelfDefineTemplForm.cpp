#include "TSelfDefineTemplForm.h"

#include "AppState.h"
#include "CustomGridSketch.h"
#include "HandlerEdge.h"
#include "InterfacePictures.h"
#include "Messages.h"
#include "PictureWidget.h"
#include "ScreenDensity.h"
#include "TSourceFileSelForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QSlider>

namespace {

QLabel* Label(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QComboBox* DropDown(QWidget* parent, const char* name, int left, int top)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(left, top, 120, 22);
    return list;
}

QSlider* TrackBar(QWidget* parent, const char* name, int left, int top)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setGeometry(left, top, 131, 25);
    const SliderRange start;
    slider->setRange(start.Min, start.Max);
    slider->setValue(start.Position);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(5); // every half millimetre
    return slider;
}

void FillList(QComboBox* list, const QList<ListedEntry>& entries)
{
    for (const ListedEntry& entry : entries)
        list->addItem(entry.Desc, entry.No);
    list->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

void ApplyRange(QSlider* slider, QLabel* low, QLabel* high, const SliderRange& range)
{
    slider->setRange(range.Min, range.Max);
    slider->setValue(range.Position);
    low->setText(SpacingText(range.Min));
    low->adjustSize();
    high->setText(SpacingText(range.Max));
    high->adjustSize();
}

} // namespace

TSelfDefineTemplForm::TSelfDefineTemplForm(AppState& state, TSourceFileSelForm* mainWindow)
    : QDialog(mainWindow), state_(state)
{
    setObjectName(QStringLiteral("SelfDefineTemplForm"));
    setWindowTitle(QStringLiteral("自定义模板"));
    setFixedSize(469, 216);
    FormCreate();
    if (mainWindow) {
        connect(mainWindow, &TSourceFileSelForm::customTemplateRequested, this,
                &TSelfDefineTemplForm::showOrRaise);
        connect(this, &TSelfDefineTemplForm::customTemplateChosen, mainWindow,
                [mainWindow] { RunHandler([mainWindow] { mainWindow->ShowSelectedTemplate(); }); });
    }
}

void TSelfDefineTemplForm::FormCreate()
{
    GroupBox1 = new QGroupBox(QStringLiteral("纸张选择"), this);
    GroupBox1->setGeometry(14, 2, 433, 50);
    Label(GroupBox1, QStringLiteral("纸张类型"), 16, 23);
    ComboBoxPaperType = DropDown(GroupBox1, "ComboBoxPaperType", 88, 16);
    FillList(ComboBoxPaperType, ShownEntries(state_.Config.PaperTypes));
    Label(GroupBox1, QStringLiteral("放置方式"), 224, 19);
    ComboBoxAlign = DropDown(GroupBox1, "ComboBoxAlign", 296, 14);
    ComboBoxAlign->addItems({QStringLiteral("横放"), QStringLiteral("竖放")});

    GroupBox2 = new QGroupBox(QStringLiteral("照片类型"), this);
    GroupBox2->setGeometry(14, 55, 153, 50);
    ComboBoxIdNo = DropDown(GroupBox2, "ComboBoxIdNo", 16, 20);
    FillList(ComboBoxIdNo, ShownEntries(state_.Config.IdTypes));

    GroupBox3 = new QGroupBox(QStringLiteral("添加文字"), this);
    GroupBox3->setGeometry(272, 55, 153, 50);
    ComboBoxAddText = DropDown(GroupBox3, "ComboBoxAddText", 16, 20);
    ComboBoxAddText->addItems({QStringLiteral("不可添加文字"), QStringLiteral("下方添加文字"),
                               QStringLiteral("右侧添加文字")});

    GroupBox4 = new QGroupBox(QStringLiteral("照片最小间距(单位：毫米)"), this);
    GroupBox4->setGeometry(14, 113, 433, 59);
    Label(GroupBox4, QStringLiteral("水平间距"), 24, 26);
    Label(GroupBox4, QStringLiteral("垂直间距"), 225, 22);
    TrackBarH = TrackBar(GroupBox4, "TrackBarH", 81, 19);
    TrackBarV = TrackBar(GroupBox4, "TrackBarV", 289, 16);
    const SliderRange start;
    LLH = Label(GroupBox4, SpacingText(start.Min), 81, 43);
    LRH = Label(GroupBox4, SpacingText(start.Max), 197, 43);
    LLV = Label(GroupBox4, SpacingText(start.Min), 284, 40);
    LRV = Label(GroupBox4, SpacingText(start.Max), 400, 40);
    Hval = Label(GroupBox4, SpacingText(start.Position), 41, 40);
    Vval = Label(GroupBox4, SpacingText(start.Position), 241, 42);
    for (QLabel* value : {Hval, Vval}) {
        value->setStyleSheet(QStringLiteral("color: blue"));
        value->resize(36, value->height()); // room for "10.0"
    }

    ImgBtOk = new PictureWidget(this, QStringLiteral("ImgBtOk"));
    ImgBtOk->place(120, 180, 90, 34);
    ImgBtCancel = new PictureWidget(this, QStringLiteral("ImgBtCancel"));
    ImgBtCancel->place(260, 181, 90, 34);
    loadButtonPictures();
    new ScreenDensity(*this, [this](double ratio) {
        for (PictureWidget* button : {ImgBtOk, ImgBtCancel})
            button->setPixelRatio(ratio);
        loadButtonPictures();
    });

    // Between the two middle boxes and beside the buttons: what OK would give.
    GridSketch = new CustomGridSketch(this);
    GridSketch->setGeometry(172, 58, 96, 48);
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelCount->setGeometry(358, 188, 100, 20);

    connect(ComboBoxAddText, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxAddTextChange(); });
    for (auto [slider, value] : {std::pair{TrackBarH, Hval}, std::pair{TrackBarV, Vval}})
        connect(slider, &QSlider::valueChanged, value,
                [value](int tenths) { value->setText(SpacingText(tenths)); });
    for (QComboBox* list : {ComboBoxPaperType, ComboBoxAlign, ComboBoxIdNo})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ShowGridOfChoice(); });
    for (QSlider* slider : {TrackBarH, TrackBarV})
        connect(slider, &QSlider::valueChanged, this, [this] { ShowGridOfChoice(); });
    connect(ImgBtOk, &PictureWidget::clicked, this, [this] { RunHandler([this] { ImgBtOkClick(); }); });
    connect(ImgBtCancel, &PictureWidget::clicked, this, [this] { ImgBtCancelClick(); });
    ShowGridOfChoice();
}

// A missing or unreadable picture leaves its button blank but clickable.
void TSelfDefineTemplForm::loadButtonPictures()
{
    InterfacePictures picture(state_.WorkDir, devicePixelRatioF());
    for (auto [button, name] : {std::pair{ImgBtOk, "bt_ok"}, std::pair{ImgBtCancel, "bt_cancel"}}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setPicture(picture(QLatin1String(name) + QStringLiteral(".bmp")));
        if (!button->picture().isNull())
            button->fitToPicture();
    }
    if (!picture.errors().isEmpty())
        ShowMessage(QStringLiteral("无法读取界面图片：\n") + picture.errors().join('\n'));
}

void TSelfDefineTemplForm::showOrRaise()
{
    show();
    raise();
    activateWindow();
}

void TSelfDefineTemplForm::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        if (const QScreen* desktop = screen())
            move(desktop->availableGeometry().center() - rect().center());
    }
    ComboBoxAddTextChange();
    Hval->setText(SpacingText(TrackBarH->value()));
    Vval->setText(SpacingText(TrackBarV->value()));
    QDialog::showEvent(event);
}

void TSelfDefineTemplForm::ComboBoxAddTextChange()
{
    const SpacingRanges ranges = SpacingRangesFor(choice().Caption);
    ApplyRange(TrackBarH, LLH, LRH, ranges.Horizontal);
    ApplyRange(TrackBarV, LLV, LRV, ranges.Vertical);
}

CustomTemplateChoice TSelfDefineTemplForm::choice() const
{
    return {ComboBoxPaperType->currentData().toInt(), ComboBoxAlign->currentIndex() == 1,
            ComboBoxIdNo->currentData().toInt(), CaptionChoice(ComboBoxAddText->currentIndex()),
            TrackBarH->value(), TrackBarV->value()};
}

void TSelfDefineTemplForm::ShowGridOfChoice()
{
    const CustomGrid grid = GridOfChoice(state_.Config, choice());
    GridSketch->setGrid(grid);
    const QString size = QStringLiteral("%1 x %2 = %3 张").arg(grid.columns).arg(grid.rows)
                             .arg(grid.count());
    // Refused before OK, while the operator still picks.
    LabelCount->setText(grid.tooMany() ? TooManyNote() : size);
    LabelCount->setToolTip(grid.tooMany() ? size : QString());
    LabelCount->setStyleSheet(grid.count() > 0 && !grid.tooMany() ? QString()
                                                                   : QStringLiteral("color: red"));
}

QString TSelfDefineTemplForm::TooManyNote()
{
    return QStringLiteral("超过上限 %1 张").arg(MaxCustomPhotos);
}

void TSelfDefineTemplForm::ImgBtOkClick()
{
    const int32_t count = ApplyCustomTemplate(state_.Config, choice(), values_);
    if (count > MaxCustomPhotos) {
        ShowMessage(QStringLiteral("错误：这样排列共有 %1 张照片，超过上限 %2 张，"
                                   "请选择更大的照片类型、更小的纸张或更大的间距！")
                        .arg(count).arg(MaxCustomPhotos));
        return;
    }
    if (count < 1) {
        ShowMessage(QStringLiteral("错误：你选择的照片尺寸大于纸张尺寸或者照片间距太大，无法排列，请重新选择！"));
        return;
    }
    state_.CurrentTemplate = state_.TemplateCount();
    emit customTemplateChosen();
    hide();
}

void TSelfDefineTemplForm::ImgBtCancelClick()
{
    hide();
}
