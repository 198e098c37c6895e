#pragma once

#include "Adjustment.h"
#include "Configuration.h"
#include "ZoomBound.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

// The colour channel the colour dialog works on.
enum class Channel { Red, Green, Blue };

// A zoom typed into the dialog: the percentage, or the message that refuses it.
struct ZoomEntry {
    std::optional<int> value;
    QString message;
};

// The slider dialog of one adjustment, without its window: the slider's range
// and position, the channel amounts chosen in this use, and the preview of the
// position on the picture the dialog opened with.
class AdjustDialogModel {
public:
    // Opens for a kind with the slider limits from Main.cf; a zoom's maximum is
    // held at `zoomCeiling` percent too (MaxZoomPercent), so its picture stays
    // within the editor's bound.
    void open(AdjustKind kind, const SliderLimits& limits,
              int zoomCeiling = UnboundedZoomPercent);

    [[nodiscard]] AdjustKind kind() const { return kind_; }
    [[nodiscard]] Channel channel() const { return channel_; }
    [[nodiscard]] int minimum() const { return minimum_; }
    [[nodiscard]] int maximum() const { return maximum_; }
    [[nodiscard]] int startValue() const { return start_; }
    [[nodiscard]] int position() const { return position_; }
    // Page step and tick spacing; 0 means the slider's own.
    [[nodiscard]] int increment() const { return increment_; }
    // How far a page key or a click beside the handle moves it: the increment,
    // or 10 without one; colour moves by 1, so a tint can be set exactly.
    [[nodiscard]] int pageStep() const;
    // What the dialog shows of the slider's position, e.g. "亮度 +20", "红 -3", "缩放 150%".
    [[nodiscard]] QString valueText() const;
    [[nodiscard]] int pending(Channel channel) const { return pending_[index(channel)]; }
    // The zoom's maximum is the editor's bound rather than Main.cf's, and the
    // slider stands at it: the dialog says so.
    [[nodiscard]] bool atZoomLimit() const { return heldByBound_ && position_ == maximum_; }

    // A position held inside the range.
    [[nodiscard]] int held(int value) const;
    // The slider moved to v; returns whether the picture must be previewed again.
    bool slideTo(int v);
    // The picture the current choice gives, made from the dialog's starting picture.
    [[nodiscard]] QImage preview(const QImage& base) const;
    // Another channel becomes current: the one left keeps the slider's amount,
    // and the slider returns to 0 without a preview.
    void chooseChannel(Channel channel);

    // Reads the zoom box's text, blanks as spaces.
    [[nodiscard]] static ZoomEntry readZoom(const QString& text);
    // The change to record on OK.
    [[nodiscard]] Adjustment change() const;

private:
    static std::size_t index(Channel channel) { return std::size_t(channel); }

    AdjustKind kind_ = AdjustKind::Brightness;
    Channel channel_ = Channel::Red;
    int minimum_ = 0;
    int maximum_ = 0;
    int start_ = 0;
    int increment_ = 0;
    int position_ = 0;
    int lastApplied_ = 0;
    bool heldByBound_ = false;
    std::array<int, 3> pending_{}; // PendingRed, PendingGreen, PendingBlue
};
