#pragma once

#include "BackdropDialogModel.h"

#include <QDialog>
#include <QImage>

#include <array>

struct ProgramSettings;
class PictureWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TPicEditorForm;

// The "换底色" dialog: the new backdrop behind the person, shown live in the
// editor, and a keep and remove brush painted on the photo beside it, with the
// matte's edge width. Recorded as one change on OK. Modal over the editor.
class TFormBackdrop : public QDialog {
    Q_OBJECT

public:
    // The largest the picture to paint on is shown.
    static constexpr QSize PictureBox{360, 460};

    TFormBackdrop(const ProgramSettings& settings, TPicEditorForm& editor);

    // Opens on the edit's current backdrop.
    void OpenBackdropDialog();
    // Shows the choice again on the editor and the picture, as after a solve.
    void refresh();
    // The wait cursor over the picture while a matte is solved.
    void showSolving(bool solving);

    [[nodiscard]] const BackdropDialogModel& model() const { return model_; }

    void chooseOption(BackdropOption option);
    void ImgBtOkClick();
    void ImgBtCancelClick();

    PictureWidget* ImgPicture;
    std::array<QRadioButton*, 5> RBOption; // in BackdropOption's order
    QRadioButton* RBKeep;
    QRadioButton* RBRemove;
    QSlider* TrackBrush;
    QSlider* TrackEdge;
    QLabel* LabelEdge;
    QPushButton* BtUndoStroke;
    QLabel* LabelRefusal;
    PictureWidget* ImgBtOk;
    PictureWidget* ImgBtCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override { close(); }

private:
    void createControls();
    void showControls();
    void showPicture();
    void edgeChosen();

    const ProgramSettings& settings_;
    TPicEditorForm& editor_;
    BackdropDialogModel model_;
    QImage base_; // the photo on the chosen backdrop, at the picture's size
    bool placed_ = false;
};
