#include "Bitmap24.h"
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
