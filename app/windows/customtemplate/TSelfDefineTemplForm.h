#pragma once

#include "CustomTemplateChoice.h"

#include <QDialog>

struct AppState;
class CustomGridSketch;
class PictureWidget;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class TSourceFileSelForm;

// The custom template dialog: a paper, its placement, one ID type, a caption
// side and the spacing, laid out as an even grid into the last template on OK.
// It does not block the main window.
class TSelfDefineTemplForm : public QDialog {
    Q_OBJECT

public:
    // Created once at start; the main window's custom template entry opens it.
    TSelfDefineTemplForm(AppState& state, TSourceFileSelForm* mainWindow);

    // Shows the dialog, or brings it to the front when it is already shown.
    void showOrRaise();

    void ComboBoxAddTextChange();
    void ImgBtOkClick();
    void ImgBtCancelClick();

    // What the count label says of a grid above MaxCustomPhotos.
    [[nodiscard]] static QString TooManyNote();

    // The operator's choice as the controls hold it now.
    [[nodiscard]] CustomTemplateChoice choice() const;

    QGroupBox* GroupBox1;
    QComboBox* ComboBoxPaperType;
    QComboBox* ComboBoxAlign;
    QGroupBox* GroupBox2;
    QComboBox* ComboBoxIdNo;
    QGroupBox* GroupBox3;
    QComboBox* ComboBoxAddText;
    QGroupBox* GroupBox4;
    QSlider* TrackBarH;
    QSlider* TrackBarV;
    QLabel* LLH;
    QLabel* LRH;
    QLabel* LLV;
    QLabel* LRV;
    QLabel* Hval;
    QLabel* Vval;
    PictureWidget* ImgBtOk;
    PictureWidget* ImgBtCancel;
    QLabel* LabelCount;
    CustomGridSketch* GridSketch;

signals:
    // OK laid out the custom template and made it the chosen one.
    void customTemplateChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void loadButtonPictures();
    void ShowGridOfChoice();

    AppState& state_;
    CustomLayoutValues values_;
    bool placed_ = false;
};
