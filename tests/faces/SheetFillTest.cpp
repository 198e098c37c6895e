#include "Bitmap24.h"
#include "FaceFinder.h"
#include "PageGeometry.h"
#include "SheetFill.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TTemplateIDPic Pic(int typeNo, const QString& align, double x)
{
    TTemplateIDPic pic;
    pic.PicNo = typeNo;
    pic.PicAlign = align;
    pic.PicX = x;
    pic.PicY = 5;
    pic.IdType.Width = 25;
    pic.IdType.Height = 35;
    return pic;
}

// Six slots on 152 x 102 mm: three linked portraits of type 1, a landscape
// of type 1 and two portraits of type 2.
TTemplate SixSlots()
{
    TTemplate chosen;
    chosen.Desc = QStringLiteral("six");
    chosen.PaperAlign = QStringLiteral("Landscape");
    chosen.Paper.Width = 152;
    chosen.Paper.Height = 102;
    chosen.Pics = {Pic(1, "Portrait", 2), Pic(1, "Portrait", 30), Pic(2, "Portrait", 58),
                   Pic(1, "Landscape", 86), Pic(1, "Portrait", 2), Pic(2, "Portrait", 58)};
    chosen.Pics[4].PicY = chosen.Pics[5].PicY = 50;
    chosen.PicCount = int(chosen.Pics.size());
    return chosen;
}

QImage Plain(const QColor& colour) { return NewBitmap24(500, 700, colour); }

QRgb MiddleOf(const SlotState& slot)
{
    return slot.CroppedBmp.pixel(slot.CroppedBmp.width() / 2, slot.CroppedBmp.height() / 2);
}

// The mean difference per channel between two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x)
            sum += std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]);
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(SheetFill, PhotoKFillsSlotKAndTheRestFollowTheirLinkedSlotOrPhotoOne)
{
    const QColor red(200, 30, 30), blue(30, 30, 200), green(30, 160, 60);
    const struct {
        const char* name;
        std::vector<QImage> photos;
        std::vector<QColor> expected; // per slot
    } cases[] = {
        {"one photo everywhere", {Plain(red)}, {red, red, red, red, red, red}},
        // Slot 2 is linked with slot 1 but has a photo of its own; slot 5
        // follows slot 1, the first slot it is linked with; slot 6 follows slot 3.
        {"three photos", {Plain(red), Plain(blue), Plain(green)}, {red, blue, green, red, red, green}},
        // The landscape slot 4 is linked with no other: photo 4 is its own.
        {"four photos", {Plain(red), Plain(blue), Plain(green), Plain(blue)}, {red, blue, green, blue, red, green}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FilledSheet sheet = ComposeSheet(SixSlots(), c.photos, false, false);
        ASSERT_EQ(sheet.slotStates.size(), 6u);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_TRUE(sheet.slotStates[i].Filled) << i;
            EXPECT_EQ(QColor(MiddleOf(sheet.slotStates[i])), c.expected[i]) << "slot " << i + 1;
        }
        EXPECT_EQ(sheet.page.size(), QSize(1855, 1245));
        EXPECT_TRUE(sheet.notices.isEmpty());
    }
}

TEST(SheetFill, RefusesWhatNoPageCanHold)
{
    TTemplate noPaper = SixSlots();
    noPaper.Paper = {};
    TTemplate oneSlot = SixSlots();
    oneSlot.PicCount = 1;
    const struct {
        const char* name;
        TTemplate chosen;
        std::size_t photos;
    } cases[] = {
        {"no photo", SixSlots(), 0},
        {"six photos", SixSlots(), 6},
        {"more photos than slots", oneSlot, 2},
        {"no paper size", noPaper, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QImage> photos(c.photos, Plain(Qt::white));
        EXPECT_THROW((void)ComposeSheet(c.chosen, photos, false, false), std::invalid_argument);
    }
}

TEST(SheetFill, PutsEachPhotoOnTheBackdropAskedForOrSaysWhyNot)
{
    TTemplate one = SixSlots();
    one.Pics.resize(1);
    one.PicCount = 1;
    const QColor studioBlue(67, 142, 219);
    BackdropChoice white;
    white.always = BackdropColour{255, 255, 255};

    const FilledSheet swapped = ComposeSheet(one, {DrawnSitter(610, 854, studioBlue)}, false, false, white);
    const QImage& slot = swapped.slotStates[0].CroppedBmp;
    EXPECT_EQ(QColor(slot.pixel(3, 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(slot.pixel(slot.width() - 4, 3)), QColor(Qt::white));
    EXPECT_NE(QColor(MiddleOf(swapped.slotStates[0])), QColor(Qt::white)) << "the sitter stays";

    const FilledSheet busy = ComposeSheet(one, {BrickWall(610, 854)}, false, false, white);
    ASSERT_EQ(busy.notices.size(), 1);
    EXPECT_FALSE(busy.notices[0].isEmpty());
    EXPECT_NE(QColor(busy.slotStates[0].CroppedBmp.pixel(3, 3)), QColor(Qt::white)) << "left as it was";

    const FilledSheet untouched = ComposeSheet(one, {DrawnSitter(610, 854, studioBlue)}, false, false);
    EXPECT_EQ(QColor(untouched.slotStates[0].CroppedBmp.pixel(3, 3)), studioBlue);
}

// Photos are decoded no larger than the slots and the face search use them,
// and whole where a slot would enlarge even the whole photo.
TEST(SheetFill, AsksForPhotosAtTheSizeTheSheetUses)
{
    TTemplate one = SixSlots();
    one.Pics.resize(1);
    one.PicCount = 1;
    const int frameSide = PlaceSlot(one.Pics[0], 1.0, {}).printSize.height();
    const struct {
        const char* name;
        QImage photo;
        bool placeFace;
        int leastSide; // asked for first
        bool askedAgainWhole;
    } cases[] = {
        {"large, plain fit", DrawnSitter(1800, 2400, QColor(67, 142, 219)), false, frameSide, false},
        {"large, face placed", DrawnSitter(1800, 2400, QColor(67, 142, 219)), true, FaceSearchSide, false},
        {"smaller than its frame", DrawnSitter(200, 280, QColor(67, 142, 219)), false, frameSide, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QSize> asked;
        const FilledSheet sheet = ComposeSheet(
            one,
            [&](QSize leastSize) {
                asked.push_back(leastSize);
                const double scale = double(std::max(leastSize.width(), leastSize.height()))
                                   / std::min(c.photo.width(), c.photo.height());
                const bool reduce = !leastSize.isEmpty() && scale < 1;
                return std::vector<QImage>{reduce ? c.photo.scaled(c.photo.size() * scale, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation)
                                                  : c.photo};
            },
            c.placeFace, false);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], QSize(c.leastSide, c.leastSide));
        EXPECT_EQ(asked.size(), c.askedAgainWhole ? 2u : 1u);
        if (c.askedAgainWhole)
            EXPECT_TRUE(asked[1].isEmpty());
        const FilledSheet whole = ComposeSheet(one, {c.photo}, c.placeFace, false);
        EXPECT_EQ(sheet.slotStates[0].CroppedBmp.size(), whole.slotStates[0].CroppedBmp.size());
        if (c.askedAgainWhole)
            EXPECT_EQ(sheet.page, whole.page);
        else
            EXPECT_LT(MeanDifference(sheet.page, whole.page), 2.0);
    }
}
