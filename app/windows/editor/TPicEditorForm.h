#pragma once

#include "Adjustment.h"
#include "FaceFeatures.h"
#include "IdCheck.h"
#include "PhotoEdit.h"

#include <QFont>
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

struct ProgramSettings;
class PictureWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFormAdjustID;
class TFormBackdrop;
class TIdItem;

// The photo editor: the slot's photo under the exact frame of its ID type, with
// guide lines and a millimetre ruler; the operator drags, adjusts, captions and
// confirms. One window for the whole run, shown without blocking the main window.
class TPicEditorForm : public QWidget {
    Q_OBJECT

public:
    explicit TPicEditorForm(const ProgramSettings& settings, QWidget* parent = nullptr);

    // Starts an edit of the slot and shows the window. While an edit is open,
    // another request only brings the window to the front.
    void ShowFor(TIdItem& slot);
    // The adjustment dialog, created after the editor, announces itself here.
    void setAdjustDialog(TFormAdjustID* dialog) { adjustDialog_ = dialog; }
    void setBackdropDialog(TFormBackdrop* dialog) { backdropDialog_ = dialog; }

    [[nodiscard]] PhotoEdit& edit() { return edit_; }
    [[nodiscard]] bool editing() const { return slot_ != nullptr; }
    [[nodiscard]] const QImage& okPicture() const;
    [[nodiscard]] const QImage& cancelPicture() const;

    // Paints the area; a matte the picture waits for is watched, and the picture
    // shown again once it is solved.
    void RedrawEditor();
    // The current entry rendered and shown, no longer a preview.
    void ShowCurrent();
    // Whether a matte the picture waits for is being solved (the wait cursor shows).
    [[nodiscard]] bool solving() const { return solving_; }
    // Every picture of the window painted afresh at `ratio` pixels a point, as
    // when the window comes onto a screen of another density.
    void setPixelRatio(double ratio);
    // Records a change and shows the picture rendered afresh from the slot's photo.
    void CommitAdjustment(const Adjustment& change);

    void ImgBtResetClick();
    void ImgBtRuleClick();
    // Places the face on the guide lines as one change; the key A does the same.
    void ImgBtAutoPlaceClick();
    void ImgBtTextClick();
    void ImgBtOkClick();
    void ImgBtCancelClick();
    void ImgBtBlackWhiteClick();
    void ImgBtUndoClick();
    void ImgBtRedoClick();
    void BtBackdropClick();
    // Writes the framed photo as the type's digital ID photo.
    void BtExportDigitalClick();
    // Measures the photo as it is now framed against the type's rules.
    void UpdateReadout();

    // Where to write the digital photo (empty: not at all); tests replace it.
    std::function<QString()> DigitalPhotoDialog;

    PictureWidget* ImgBg;
    QLabel* LabelIdType;
    QWidget* Panel1;
    PictureWidget* ImgEditor;
    PictureWidget* ImgBtContrast;
    PictureWidget* ImgBtBrightness;
    PictureWidget* ImgBtColor;
    PictureWidget* ImgBtBlackWhite;
    PictureWidget* ImgBtZoom;
    PictureWidget* ImgBtRotate;
    PictureWidget* ImgBtText;
    QLineEdit* EditText;
    PictureWidget* ImgBtBarCode;
    PictureWidget* ImgBtUndo;
    PictureWidget* ImgBtRedo;
    PictureWidget* ImgBtReset;
    PictureWidget* ImgBtRule;
    PictureWidget* ImgBtAutoPlace;
    PictureWidget* ImgBtOk;
    PictureWidget* ImgBtCancel;
    QPushButton* BtBackdrop;
    QPushButton* BtExportDigital;
    QLabel* LabelReadout; // each rule with its value and range, failing ones in red
    QFont CaptionFont;
    bool RuleShown = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // The slot's photo adjusted and cut to the frame as the edit stands.
    [[nodiscard]] QImage framedNow();
    // The slot's ID check of `framed` as the edit stands, measured as the slot's
    // fill measures; the source's face is found once per edit. Throws
    // std::runtime_error when the face finder cannot run.
    [[nodiscard]] IdCheck checkNow(const QImage& framed);
    std::optional<FaceSearch> sourceFace_;
    QTimer* readoutTimer_ = nullptr;
    void loadPictures();
    void openAdjustDialog(AdjustKind kind);
    void showHistoryButtons();
    void watchSolve();
    void solveFinished();
    void endEdit();
    void prepareDensePhoto();

    const ProgramSettings& settings_;
    PhotoEdit edit_;
    TIdItem* slot_ = nullptr; // the slot being edited; cleared when it goes away
    TFormAdjustID* adjustDialog_ = nullptr;
    TFormBackdrop* backdropDialog_ = nullptr;
    QFutureWatcher<SharedCutout> solveWatcher_;
    bool solving_ = false;
    bool placed_ = false;
    double pixelRatio_ = 1.0;
    QImage showRulePicture_, hideRulePicture_;
    QImage undoPicture_, undoUnusablePicture_, redoPicture_, redoUnusablePicture_;
};
