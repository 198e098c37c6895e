#pragma once

#include "AdjustDialogModel.h"

#include <QDialog>
#include <QImage>

struct ProgramSettings;
class PictureWidget;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class TPicEditorForm;

// The slider dialog of one adjustment: previews each position live on the
// editor's picture and records the change on OK. Modal over the editor.
class TFormAdjustID : public QDialog {
    Q_OBJECT

public:
    TFormAdjustID(const ProgramSettings& settings, TPicEditorForm& editor);

    // Prepares the dialog for the kind and shows it.
    void OpenAdjustDialog(AdjustKind kind);

    [[nodiscard]] const AdjustDialogModel& model() const { return model_; }

    // What the dialog says when a zoom stands at the editor's bound.
    [[nodiscard]] static QString ZoomLimitNote();

    void TrackBar1Change(int position);
    void ZoomNumKeyDown();
    void ImgBtOkClick();
    void ImgBtCancelClick();

    QWidget* PanelColor;
    QRadioButton* RBR;
    QRadioButton* RBG;
    QRadioButton* RBB;
    QSlider* TrackBar1;
    QLineEdit* ZoomNum;
    QLabel* LL;
    QLabel* LM;
    QLabel* LR;
    QLabel* LabelQ1;
    QLabel* LabelQ3;
    QLabel* LabelLimit;
    QLabel* LabelValue; // the slider's value, e.g. "亮度 +20"
    PictureWidget* ImgBtOk;
    PictureWidget* ImgBtCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the dialog as its close box does.
    void reject() override { close(); }

private:
    void createControls();
    void FormShow();
    void proceedTrackBar1Change(int position);
    void chooseChannel(Channel channel);
    // The zoom box's value, or nothing after telling the operator why not.
    [[nodiscard]] std::optional<int> zoomTyped();
    void restorePicture();
    void closeByButton();
    // Beside the editor's picture, unless the operator has moved it since.
    void placeBesidePicture();

    const ProgramSettings& settings_;
    TPicEditorForm& editor_;
    AdjustDialogModel model_;
    QImage AdjustBaseBmp;
    bool ClosedByButton = false;
    bool placed_ = false;
    std::optional<QPoint> putAt_; // where the dialog was last put
};
