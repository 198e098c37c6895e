#include "AdjustDialogModel.h"

#include "Bitmap24.h"
#include "FreeRotation.h"
#include "PixelPasses.h"
#include "Resize.h"

#include <algorithm>

void AdjustDialogModel::open(AdjustKind kind, const SliderLimits& limits, int zoomCeiling)
{
    kind_ = kind;
    minimum_ = limits.Min;
    maximum_ = std::max(limits.Min, limits.Max);
    heldByBound_ = false;
    // A zoom of 0 % or less has no picture.
    if (kind == AdjustKind::Zoom) {
        minimum_ = std::max(minimum_, 1);
        maximum_ = std::max(maximum_, minimum_);
        const int ceiling = std::max({zoomCeiling, minimum_, 100});
        heldByBound_ = ceiling < maximum_;
        maximum_ = std::min(maximum_, ceiling);
    }
    increment_ = std::max(limits.Increment, 0);
    start_ = InfoFor(kind).start;
    position_ = held(start_);
    lastApplied_ = position_;
    channel_ = Channel::Red;
    pending_ = {};
}

int AdjustDialogModel::pageStep() const
{
    if (kind_ == AdjustKind::Colour)
        return 1;
    return increment_ > 0 ? increment_ : 10;
}

QString AdjustDialogModel::valueText() const
{
    const QString signedValue = position_ > 0 ? QStringLiteral("+%1").arg(position_) : QString::number(position_);
    switch (kind_) {
    case AdjustKind::Brightness:
        return QStringLiteral("亮度 ") + signedValue;
    case AdjustKind::Contrast:
        return QStringLiteral("对比度 ") + signedValue;
    case AdjustKind::Colour: {
        static const QString names[] = {QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝")};
        return names[index(channel_)] + u' ' + signedValue;
    }
    case AdjustKind::Zoom:
        return QStringLiteral("缩放 %1%").arg(position_);
    case AdjustKind::Rotation:
        return QStringLiteral("旋转 %1°").arg(signedValue);
    default:
        return InfoFor(kind_).caption;
    }
}

int AdjustDialogModel::held(int value) const
{
    return std::clamp(value, minimum_, maximum_);
}

bool AdjustDialogModel::slideTo(int v)
{
    position_ = held(v);
    if (position_ == lastApplied_)
        return false;
    lastApplied_ = position_;
    if (kind_ == AdjustKind::Colour)
        pending_[index(channel_)] = position_;
    return true;
}

QImage AdjustDialogModel::preview(const QImage& base) const
{
    QImage picture = Bitmap24Copy(base);
    switch (kind_) {
    case AdjustKind::Colour:
        AdjustChannel(picture, RedChannel, pending(Channel::Red));
        AdjustChannel(picture, GreenChannel, pending(Channel::Green));
        AdjustChannel(picture, BlueChannel, pending(Channel::Blue));
        break;
    case AdjustKind::Contrast:
        AdjustContrast(picture, position_);
        break;
    case AdjustKind::Brightness:
        AdjustBrightness(picture, position_);
        break;
    case AdjustKind::Rotation:
        if (position_ != 0)
            picture = RotateBitmap(picture, Qt::white, position_);
        break;
    case AdjustKind::Zoom:
        ScaleBitmap(picture, position_ / 100.0);
        break;
    case AdjustKind::BlackWhite:
    case AdjustKind::FacePlacement: // none of these has a dialog
    case AdjustKind::Backdrop:
        break;
    }
    return picture;
}

void AdjustDialogModel::chooseChannel(Channel channel)
{
    if (channel == channel_)
        return;
    pending_[index(channel_)] = position_;
    channel_ = channel;
    position_ = held(0);
    lastApplied_ = position_;
}

ZoomEntry AdjustDialogModel::readZoom(const QString& text)
{
    bool number = false;
    const int value = text.trimmed().toInt(&number, 10);
    if (!number)
        return {std::nullopt, '"' + text + '"' + QStringLiteral("不是合法的数字！")};
    if (value <= 0)
        return {std::nullopt, QStringLiteral("缩放比例必须大于0！")};
    return {value, {}};
}

Adjustment AdjustDialogModel::change() const
{
    if (kind_ == AdjustKind::Colour)
        return {kind_, 0, pending(Channel::Red), pending(Channel::Green), pending(Channel::Blue)};
    return {kind_, position_, 0, 0, 0};
}
