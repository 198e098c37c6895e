#pragma once

#include "AppState.h"
#include "TSelfDefineTemplForm.h"
#include "TSourceFileSelForm.h"
#include "WorkflowFixture.h"

#include <memory>

// Drives the main window the way an operator does: through its controls.
class MainWindowTest : public WorkflowTest {
protected:
    void TearDown() override;

    // Creates and shows the main window in the working folder as it is now, with
    // the custom template dialog as the program creates it.
    TSourceFileSelForm& open();

    // A folder below the working folder with photos of the given colours, named
    // photo1.bmp, photo2.jpg, photo3.bmp ... (so the bitmaps list first).
    QString photoFolder(const QString& name, const std::vector<QColor>& colours);

    void chooseFolder(const QString& folder);
    void doubleClickThumbnail(int cell);
    void doubleClickTemplate(int cell);
    void doubleClickStrip(int n);
    void clickPreview();
    void clickSource();
    // Drags strip picture n onto slot `slotNo` (press, then drop on the slot).
    void dropOnSlot(int n, int slotNo);

    [[nodiscard]] TIdItem& slot(int slotNo) { return *state.IdItems.at(slotNo - 1); }

    AppState state;
    std::unique_ptr<TSourceFileSelForm> window;
    // The replace questions asked, and the answer each gets.
    QStringList replaceQuestions;
    bool replaceAnswer = true;
    TSelfDefineTemplForm* customDialog = nullptr; // owned by the window
};

// The colour in the middle of a picture.
[[nodiscard]] QColor MiddleOf(const QImage& picture);

// Three templates on the 152 x 102 mm paper: two 35 x 45 mm photos side by
// side, one photo on an upright page, and a page without photos.
extern const QString ThreeTemplates;
