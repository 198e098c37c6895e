#include "AppState.h"
#include "Bitmap24.h"
#include "Fill.h"
#include "FitPicture.h"
#include "PageComposition.h"
#include "PageGeometry.h"
#include "PictureWidget.h"
#include "RealPortrait.h"
#include "TIdItem.h"
#include "TestPictures.h"
#include "WorkflowFixture.h"

#include "PrintResolution.h"

#include <QPainter>
#include <QTest>

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);

TTemplateIDPic Position(int type, const char* align, double x, double y)
{
    TTemplateIDPic pic;
    pic.PicNo = type;
    pic.IdType.Desc = type == 1 ? QStringLiteral("二寸") : QStringLiteral("一寸");
    pic.IdType.Width = type == 1 ? 35 : 25;
    pic.IdType.Height = type == 1 ? 45 : 35;
    pic.PicAlign = QString::fromLatin1(align);
    pic.PicX = x;
    pic.PicY = y;
    return pic;
}

// Slots on a landscape 152 x 102 mm page, without the main window.
class PhotoSlot : public ::testing::Test {
protected:
    PhotoSlot()
    {
        panel.resize(573, 379);
        preview = new PictureWidget(&panel, QStringLiteral("ImgPreview"));
        preview->place(4, 0, 565, 379);
        ClearImage(preview->control());
        state.templateDispRatio = 379.0 / 1245;
        state.PageBmp = NewBitmap24(1855, 1245);
    }

    TIdItem& addSlot(const TTemplateIDPic& pic)
    {
        const int slotNo = state.IdItemCount() + 1;
        state.IdItems.push_back(
            std::make_unique<TIdItem>(state, pic, QPoint(4, 0), slotNo, &panel, preview));
        return *state.IdItems.back();
    }
    void select(const QImage& photo) { state.SelectedBmps[state.SelectedCount++] = photo; }

    // The colour in the middle of a slot's result.
    static QColor Middle(const TIdItem& slot)
    {
        return slot.CroppedBmp.pixelColor(slot.CroppedBmp.width() / 2, slot.CroppedBmp.height() / 2);
    }

    MessageRecorder messages;
    AppState state;
    QWidget panel;
    PictureWidget* preview;
};

} // namespace

TEST_F(PhotoSlot, TurnsThePhotoToTheSlotAndFitsItEnlargingOnlyASmallerOne)
{
    struct Case {
        QSize photo;
        const char* align;
        QSize source;    // after turning
        QSize frame;
        double zoom;
        QPoint offset;
    };
    const Case cases[] = {
        {{3000, 2000}, "portrait", {2000, 3000}, {427, 549}, 366.0 / 2000, {30, 0}},
        {{1000, 500}, "portrait", {500, 1000}, {427, 549}, 0.548, {76, 0}},
        {{600, 600}, "portrait", {600, 600}, {427, 549}, 427.0 / 600, {0, 61}},
        {{100, 80}, "portrait", {80, 100}, {427, 549}, 439.0 / 80, {-6, 0}}, // enlarged to cover
        {{500, 1000}, "Landscape", {1000, 500}, {549, 427}, 0.549, {0, 76}},
        {{500, 1000}, "upright", {500, 1000}, {549, 427}, 0.428, {168, 0}},
    };
    for (const Case& c : cases) {
        state.IdItems.clear();
        state.SelectedCount = 0;
        select(SolidPhoto(c.photo.width(), c.photo.height(), Red));
        TIdItem& slot = addSlot(Position(1, c.align, 10, 5));
        slot.fillSrcPic(1);
        SCOPED_TRACE(c.photo.width());
        SCOPED_TRACE(c.align);
        EXPECT_TRUE(slot.Filled);
        EXPECT_EQ(slot.SourceBmp.size(), c.source);
        EXPECT_EQ(slot.CroppedBmp.size(), c.frame);
        EXPECT_DOUBLE_EQ(slot.PhotoZoom, c.zoom);
        EXPECT_EQ(slot.PhotoOffset, c.offset);
        EXPECT_EQ(slot.CroppedBmp.pixelColor(0, 0), c.offset.x() > 0 || c.offset.y() > 0 ? White : Red);
        EXPECT_EQ(Middle(slot), Red);
        EXPECT_EQ(state.curIdItem, &slot);
    }
}

TEST_F(PhotoSlot, PlacesTheFaceOnTheGuideLinesWhenMainCfAsks)
{
    TTemplateIDPic pic = Position(1, "portrait", 10, 5);
    pic.IdType.HorizontalLimitLines = {4, 17.5, 34};
    pic.IdType.VerticalLimitLines = {17.5};
    const QImage portrait = RealPortrait();
    QImage twoPortraits = NewBitmap24(512, 1024, White); // upright, so the slot does not turn it
    QPainter(&twoPortraits).drawImage(0, 0, portrait);
    QPainter(&twoPortraits).drawImage(0, 512, portrait);
    const QImage wall = SolidPhoto(600, 800, Red);
    QStringList notices;
    state.ShowFaceNotice = [&](const QString& notice) { notices << notice; };

    const struct {
        const char* name;
        bool autoPlace;
        QImage photo;
        bool placed;
        QStringList notices;
    } cases[] = {
        {"setting off", false, portrait, false, {}},
        {"one face", true, portrait, true, {QString()}},
        {"no face", true, wall, false, {QStringLiteral("未检测到人脸")}},
        {"two faces", true, twoPortraits, false, {QStringLiteral("检测到多张人脸")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.IdItems.clear();
        state.SelectedCount = 0;
        notices.clear();
        state.Config.AutoPlaceFace = c.autoPlace;
        select(c.photo);
        TIdItem& slot = addSlot(pic);
        slot.fillSrcPic(1);
        EXPECT_EQ(notices, c.notices);
        const FittedPicture plain = FitPictureIntoFrame(c.photo, 427, 549);
        if (!c.placed) {
            EXPECT_EQ(slot.PhotoZoom, plain.scale);
            EXPECT_EQ(slot.PhotoOffset, plain.offset);
            EXPECT_EQ(slot.CroppedBmp, plain.bitmap);
            continue;
        }
        // The hand-measured crown, chin and eyes of the portrait, in the frame:
        // the head as high as the outer lines; its crown lies so near the
        // photo's top that the photo's top edge stops it there.
        const auto inFrame = [&](QPointF p) { return p * slot.PhotoZoom + QPointF(slot.PhotoOffset); };
        EXPECT_NEAR(inFrame(PortraitChin).y() - inFrame(PortraitCrown).y(), 30 * PixelsPerMm, PixelsPerMm);
        EXPECT_EQ(slot.PhotoOffset.y(), 0);
        EXPECT_NEAR(inFrame((PortraitLeftEye + PortraitRightEye) / 2).x(), 17.5 * PixelsPerMm, 0.01 * 427);
        EXPECT_EQ(slot.CroppedBmp.size(), QSize(427, 549));
    }
}

TEST_F(PhotoSlot, FillingALinkedSlotFillsTheLinkedSlotsOfItsKindOnly)
{
    TIdItem& first = addSlot(Position(1, "portrait", 10, 5));
    TIdItem& second = addSlot(Position(1, "portrait", 50, 5));
    TIdItem& unlinked = addSlot(Position(1, "portrait", 90, 5));
    TIdItem& fourth = addSlot(Position(1, "portrait", 10, 55));
    TIdItem& capitalised = addSlot(Position(1, "Portrait", 50, 55));
    TIdItem& otherType = addSlot(Position(2, "portrait", 90, 55));
    select(SolidPhoto(400, 500, Red));
    select(SolidPhoto(400, 500, Blue));

    first.fillSrcPic(1);
    for (const TIdItem* slot : {&first, &second, &unlinked, &fourth})
        EXPECT_EQ(Middle(*slot), Red) << slot->SlotNo;
    EXPECT_FALSE(capitalised.Filled);
    EXPECT_FALSE(otherType.Filled);

    unlinked.ImageClick();
    second.fillSrcPic(2);
    for (const TIdItem* slot : {&first, &second, &fourth})
        EXPECT_EQ(Middle(*slot), Blue) << slot->SlotNo;
    EXPECT_EQ(Middle(unlinked), Red);
    // Linked copies share one picture until one of them is written.
    EXPECT_EQ(first.CroppedBmp.constBits(), fourth.CroppedBmp.constBits());
    EXPECT_EQ(first.SourceBmp.constBits(), second.SourceBmp.constBits());

    // An unlinked slot fills alone; a cancelled editor changes nothing.
    unlinked.fillSrcPic(2);
    unlinked.CroppedBmp = SolidPhoto(10, 10, White);
    second.ApplyResult(false);
    EXPECT_EQ(Middle(unlinked), White);
    EXPECT_EQ(Middle(first), Blue);
}

TEST_F(PhotoSlot, ClickTogglesTheBlueOutlineAndDoubleClickOpensTheEditor)
{
    select(SolidPhoto(854, 1098, Red)); // fills the frame
    TIdItem& slot = addSlot(Position(1, "portrait", 10, 5));
    slot.fillSrcPic(1);
    const auto corner = [&] { return slot.Image->picture().pixelColor(1, 1); };
    EXPECT_TRUE(slot.Linked);
    EXPECT_EQ(corner(), Blue);

    QTest::mouseClick(slot.Image, Qt::LeftButton);
    EXPECT_FALSE(slot.Linked);
    EXPECT_EQ(corner(), Red);

    // An operator's double click: a click, then the double click.
    state.curIdItem = nullptr;
    TIdItem* opened = nullptr;
    state.OpenPicEditor = [&](TIdItem& edited) { opened = &edited; };
    QTest::mouseClick(slot.Image, Qt::LeftButton);
    QTest::mouseDClick(slot.Image, Qt::LeftButton);
    EXPECT_FALSE(slot.Linked);
    EXPECT_EQ(corner(), Red);
    EXPECT_EQ(state.curIdItem, &slot);
    EXPECT_EQ(opened, &slot);
}

TEST_F(PhotoSlot, ComposedPageHoldsResultsAndCaptionsAtTheirPlaces)
{
    select(SolidPhoto(854, 1098, Red)); // fills the 427 x 549 frame exactly
    TIdItem& across = addSlot(Position(1, "portrait", 10, 5));
    TIdItem& upright = addSlot(Position(2, "Landscape", 80, 20));
    for (TIdItem* slot : {&across, &upright})
        slot->fillSrcPic(1);
    across.Pic.TextAlign = QStringLiteral("LANDSCAPE");
    across.Pic.TextPos = 60;
    upright.Pic.TextAlign = QStringLiteral("portrait");
    upright.Pic.TextPos = 120;
    for (TIdItem* slot : {&across, &upright}) {
        slot->TextBmp = SolidPhoto(100, 20, Qt::black);
        slot->HasTextBmp = true;
    }

    ComposePage(state);
    const QImage first = state.PageBmp.copy();
    ComposePage(state);
    EXPECT_EQ(state.PageBmp, first);

    const QImage& page = state.PageBmp;
    EXPECT_EQ(page.pixelColor(MmToPixels(10), MmToPixels(5)), Red);
    EXPECT_EQ(page.pixelColor(MmToPixels(10) - 1, MmToPixels(5)), White);
    EXPECT_EQ(page.pixelColor(MmToPixels(80) + 213, MmToPixels(20) + 152), Red);
    // Horizontal caption: centred under the type's configured width, TextPos from the top.
    const int captionLeft = MmToPixels(10) + 164; // (427.16 - 100) / 2 rounds to 164
    EXPECT_EQ(page.pixelColor(captionLeft, MmToPixels(60)), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(captionLeft - 1, MmToPixels(60)), White);
    // Vertical caption: turned, TextPos from the left, centred on the type's height.
    const int captionTop = MmToPixels(20) + 164; // (427.16 - 100) / 2 with the type's 35 mm height
    EXPECT_EQ(page.pixelColor(MmToPixels(120) + 19, captionTop), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(MmToPixels(120) + 20, captionTop), White);

    // The preview shows the captions at preview scale.
    across.Redraw();
    const double ratio = state.templateDispRatio;
    EXPECT_EQ(preview->picture().pixelColor(across.Image->x() - 4 + 65 - 15,
                                            qRound(60 * PixelsPerMm * ratio) + 2),
              QColor(Qt::black));
}

// With ReplaceBackdrop on, a photo whose backdrop the type refuses is filled
// on the type's own colour.
TEST_F(PhotoSlot, PutsARefusedBackdropOnTheTypesColourWhenAsked)
{
    TTemplateIDPic pic = Position(1, "portrait", 10, 5);
    pic.IdType.HorizontalLimitLines = {4, 17.5, 34};
    pic.IdType.VerticalLimitLines = {17.5};
    pic.IdType.Rules.background = Backdrop::White;
    pic.IdType.Backdrop = BackdropColour{255, 255, 255};
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        state.IdItems.clear();
        state.SelectedCount = 0;
        state.Config.AutoPlaceFace = true;
        state.Config.ReplaceBackdrop = replace;
        select(DrawnSitter(900, 1200, QColor(67, 142, 219)));
        TIdItem& slot = addSlot(pic);
        slot.fillSrcPic(1);
        const QColor corner = slot.CroppedBmp.pixelColor(20, slot.CroppedBmp.height() / 3);
        EXPECT_EQ(corner.blue() - corner.red() > 100, !replace) << corner.name().toStdString();
        if (replace) {
            EXPECT_GE(corner.red(), 250);
        }
    }
}

TEST_F(PhotoSlot, MarksEachFilledSlotAgainstTheRulesOfItsType)
{
    TTemplateIDPic pic = Position(1, "portrait", 10, 5);
    pic.IdType.HorizontalLimitLines = {4, 17.5, 34};
    pic.IdType.VerticalLimitLines = {17.5};
    TTemplateIDPic passing = pic, failing = pic, noRules = pic;
    passing.IdType.Rules.headHeight = {28, 33};
    passing.IdType.Rules.face.mouthOpenMax = 0.2; // the portrait smiles with parted lips
    failing.IdType.Rules.headHeight = {20, 25};
    const struct {
        const char* name;
        TTemplateIDPic pic;
        QImage photo;
        SlotMark mark;
        QColor badge; // in the slot's top right corner; none: the photo shows there
    } cases[] = {
        {"passes", passing, RealPortrait(), SlotMark::Passes, QColor(0, 160, 60)},
        {"fails", failing, RealPortrait(), SlotMark::Fails, QColor(220, 30, 30)},
        {"no face", passing, SolidPhoto(600, 800, Red), SlotMark::NoFace, QColor(120, 120, 120)},
        {"no rules", noRules, RealPortrait(), SlotMark::None, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.IdItems.clear();
        state.SelectedCount = 0;
        state.Config.AutoPlaceFace = true;
        select(c.photo);
        TIdItem& slot = addSlot(c.pic);
        slot.fillSrcPic(1);
        EXPECT_EQ(slot.Mark, c.mark);
        const QImage& canvas = slot.Image->control().canvas();
        const int side = std::max(10, std::min(canvas.width(), canvas.height()) / 6);
        const QColor seen = canvas.pixelColor(canvas.width() - side / 2 - 3, 3 + side / 8);
        if (c.badge.isValid())
            EXPECT_EQ(seen, c.badge);
        else
            EXPECT_NE(seen, QColor(0, 160, 60));
    }
    EXPECT_TRUE(state.IdItems.back()->MarkFailures.isEmpty());
}
