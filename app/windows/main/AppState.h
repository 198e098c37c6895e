#pragma once

#include "SlotState.h"
#include "ProgramSettings.h"
#include "PrinterColour.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TIdItem;

inline constexpr int MaxSelectedPhotos = 5;

// The three screens of the main window.
enum class Screen { SourceSelect, TemplateSelect, Preview };

// What the main window's screens and its slots share for the whole run; one
// object, passed by reference to whoever needs it. The other windows take only
// its settings.
struct AppState : ProgramSettings {
    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The composed page and the preview's scale.
    QImage PageBmp;
    // The photo printer's colours, from Main.cf's printer profile.
    PrinterColour PrinterColours;
    int ResultWidth = 0;
    int ResultHeight = 0;
    double templateDispRatio = 1.0;

    // The photo slots of the last built preview, in the order of the template's positions.
    std::vector<std::unique_ptr<TIdItem>> IdItems;
    TIdItem* curIdItem = nullptr; // the slot the editor works on; not owned
    // Opens the photo editor on a slot; installed by the editor window.
    std::function<void(TIdItem&)> OpenPicEditor;
    // Shows on the information line what a slot's face search could not do
    // (empty: it placed the face); installed by the main window.
    std::function<void(const QString&)> ShowFaceNotice;
    int LastBuiltTemplate = 0;    // 0: no preview built yet
    bool FirstPhotoChanged = true;
    bool Previewed = false;

    // The strip of selected photos; entries past SelectedCount are unused.
    std::array<QImage, MaxSelectedPhotos> SelectedBmps;
    std::array<QString, MaxSelectedPhotos> SelectedNames;
    int SelectedCount = 0;
    int DraggedPhotoNo = 1;

    // Source browsing.
    QString CurrentFolder;
    QStringList FolderFiles;
    int SrcPage = 1;
    int ClickedSrcCell = 1;

    // Template browsing; CurrentTemplate 0 means none chosen yet.
    int TemplPage = 1;
    int ClickedTemplCell = 1;
    int CurrentTemplate = 0;

    Screen CurrentScreen = Screen::SourceSelect;

    // The slots of the last built preview, as the page is composed of them.
    [[nodiscard]] PageSlots Slots() const;
    [[nodiscard]] int IdItemCount() const { return int(IdItems.size()); }
    [[nodiscard]] int FolderFileCount() const { return int(FolderFiles.size()); }
    [[nodiscard]] int TemplateCount() const { return Config.templateCount(); }
    // Template `no` (from 1); an empty template for a number outside the list.
    [[nodiscard]] TTemplate TemplateNo(int no) const { return NumberedItem(Config.Templates, no); }
};

// The page of the last built preview, composed from its slots in PageBmp.
void ComposePage(AppState& state);
// The cut marks around its slots, in print pixels; none unless Main.cf asks for them.
[[nodiscard]] std::vector<QRect> SlotCutMarks(const AppState& state);
// Empty when the page can be printed or saved, else the message to show.
[[nodiscard]] QString CheckReadyToPrint(const AppState& state);
