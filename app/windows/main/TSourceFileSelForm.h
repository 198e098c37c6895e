#pragma once

#include "PageFile.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

struct AppState;
class PictureWidget;
class PreviewScreen;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QPrinter;
class QLabel;
class SourceScreen;
class TemplateScreen;

// The main window: a borderless 800 x 600 picture-drawn window with the work
// steps on the right, three screens in one area and the strip of selected photos.
class TSourceFileSelForm : public QWidget {
    Q_OBJECT

public:
    // Creates the window and its state: working folder, configuration, pictures.
    explicit TSourceFileSelForm(AppState& state, QWidget* parent = nullptr);

    void ImgSourceClick();
    void ImgTemplateClick();
    void ImgBtPreviewClick();
    void PopMenuItemSelImgClick();
    void PopMenuItemSelTemplClick();
    void PopMenuItemRmvSeledImgClick();
    // Shows the chosen template's picture in ImgSelectedTemplate.
    void ShowSelectedTemplate();
    void ImgPrintClick();
    void ImgSaveClick();
    // Every picture of the window painted afresh at `ratio` pixels a point, as
    // when the window comes onto a screen of another density.
    void setPixelRatio(double ratio);
    // Whether the page may be printed or saved: asks once when a slot fails its rules.
    [[nodiscard]] bool slotsPassOrOperatorGoesOn(const QString& action);

    // The printer and save dialogs; tests replace them. The printer dialog
    // sets up the printer and says whether to print.
    std::function<bool(QPrinter&)> PrintDialog1;
    std::function<std::optional<PageFileChoice>()> SaveDialog1;
    // Asks whether to go on in spite of the question; tests replace it.
    std::function<bool(const QString&)> AskToGoOn;
    // Asks before selected photos or edited slots are replaced; tests replace it.
    std::function<bool(const QString&)> AskToReplace;

    PictureWidget* ImgBg;
    PictureWidget* ImgSource;
    PictureWidget* ImgTemplate;
    PictureWidget* ImgBtPreview;
    PictureWidget* ImgPrint;
    PictureWidget* ImgSave;
    PictureWidget* ImgMinimize;
    PictureWidget* ImgClose;
    QLabel* InfoLabel;
    // Shows the preview as the photo printer renders it; only with a printer profile.
    QCheckBox* ChkSoftProof;
    QSpinBox* SpinCopies; // 份数 of the next photo-printer print
    QPushButton* BtTodayPrints;
    SourceScreen* PanelSrcImg;
    TemplateScreen* PanelTemplate;
    PreviewScreen* PanelPreview;
    std::array<PictureWidget*, 5> ImgSelectedSrc;
    PictureWidget* ImgSelectedTemplate;

signals:
    // The custom template entry was chosen: its dialog takes over.
    void customTemplateRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createButtons();
    void createStrip();
    [[nodiscard]] QStringList loadInterfacePictures();
    void reportStartFindings(const QStringList& pictureErrors) const;
    void showScreen(QWidget* screen);
    void SetStripDragMode();
    void showInStrip(int n);
    void printThroughLibrary();
    void printThroughSystemPrinter();
    void logPrint(int copies, const QString& outcome) const;
    void showTodayPrints();

    AppState& state_;
    double pixelRatio_ = 1.0;
    // Each save starts on the filter the operator chose last.
    QString lastSaveFilter_;
};
