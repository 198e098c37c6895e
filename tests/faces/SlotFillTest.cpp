#include "Bitmap24.h"
#include "FaceFinder.h"
#include "QuarterTurns.h"
#include "RealPortrait.h"
#include "SlotFill.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The portrait in the middle of a wide white photo: an upright person taken
// with the camera held level.
QImage Landscape(const QImage& portrait)
{
    QImage wide = NewBitmap24(portrait.width() * 2, portrait.height(), Qt::white);
    QPainter(&wide).drawImage(portrait.width() / 2, 0, portrait);
    return wide;
}

QImage TurnedClockwise(QImage photo)
{
    RotateQuarterClockwise(photo);
    return photo;
}

SlotState Slot(const QString& align)
{
    SlotState slot;
    slot.Pic.PicAlign = align;
    slot.Pic.IdType.Width = slot.IdType.Width = 35;
    slot.Pic.IdType.Height = slot.IdType.Height = 45;
    slot.IdType.HorizontalLimitLineCount = 3;
    slot.IdType.HorizontalLimitLines = {4, 20, 36};
    slot.IdType.VerticalLimitLineCount = 1;
    slot.IdType.VerticalLimitLines = {17.5};
    return slot;
}

} // namespace

// The face is placed upright whatever way the camera was held; a landscape
// slot holds the upright frame laid on its side.
TEST(SlotFill, PlacesTheFaceUprightForEveryCameraTurnAndSlot)
{
    const QImage portrait = RealPortrait();
    ASSERT_FALSE(portrait.isNull());
    const struct {
        const char* name;
        QImage photo;
    } photos[] = {
        {"portrait", portrait},
        {"landscape of an upright person", Landscape(portrait)},
        {"camera held sideways", TurnedClockwise(Landscape(portrait))},
    };
    for (const auto& p : photos) {
        for (const char* align : {"Portrait", "Landscape"}) {
            SCOPED_TRACE(std::string(p.name) + " in a " + align + " slot");
            SlotState slot = Slot(QString::fromLatin1(align));
            const std::optional<QString> notice = FillSlot(slot, p.photo, true);
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->isEmpty()) << notice->toStdString();
            QImage upright = slot.CroppedBmp;
            if (QStringLiteral("Landscape") == align) {
                EXPECT_GT(upright.width(), upright.height());
                RotateQuarterClockwise(upright);
            }
            EXPECT_LT(upright.width(), upright.height());
            const FaceSearch found = FindFace(upright);
            ASSERT_EQ(found.count, FaceCount::One);
            // Placed on the guide lines, not shrunk into a corner: the eyes near the middle line.
            EXPECT_NEAR(found.face.eyeMid().y() / upright.height(), 20.0 / 45, 0.06);
        }
    }
}

// No face to place (or no search): a photo smaller than the frame is enlarged
// to cover it, and the slot's line says so; a larger one is not mentioned.
TEST(SlotFill, ASmallPhotoCoversItsFrameAndSaysItWasEnlarged)
{
    const QColor grey(90, 100, 110);
    for (const bool placeFace : {false, true}) {
        SCOPED_TRACE(placeFace);
        SlotState slot = Slot(QStringLiteral("portrait"));
        const std::optional<QString> notice = FillSlot(slot, NewBitmap24(200, 240, grey), placeFace, {});
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->contains(QStringLiteral("照片小于相框，已放大至"))) << notice->toStdString();
        int white = 0;
        for (int y = 0; y < slot.CroppedBmp.height(); ++y)
            for (int x = 0; x < slot.CroppedBmp.width(); ++x)
                white += slot.CroppedBmp.pixelColor(x, y) != grey;
        EXPECT_EQ(white, 0);
    }
    SlotState large = Slot(QStringLiteral("portrait"));
    const std::optional<QString> notice = FillSlot(large, NewBitmap24(800, 1000, grey), false, {});
    EXPECT_FALSE(notice && notice->contains(QStringLiteral("放大")));
}
