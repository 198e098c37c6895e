#pragma once

#include "ConfigRecords.h"
#include "IniFile.h"
#include "PrintQuality.h"
#include "WindowScale.h"

#include <QPoint>
#include <QStringList>

// Range and page step of one adjustment slider.
struct SliderLimits {
    int32_t Max = 100;
    int32_t Min = -100;
    int32_t Increment = -100;
};

// What the four configuration files in <workDir>/conf say. Built while the main
// window is created, in two steps, and held by the application's state.
struct Configuration {
    // Main.cf, read at start.
    bool DebugMode = false;
    double RuleWidth = 1.0;
    int32_t RuleGroup = 10;
    QString RuleGroupDesc = QStringLiteral("CM");
    bool PrintUsingSdk = true; // false: print through the system's printer
    bool CutMarks = false;     // grey marks beside the photos' corners, for cutting
    bool AutoPlaceFace = false; // a filled slot puts the face on its type's guide lines
    QString LandmarkModel;      // the face landmark model's file; empty: the packaged one
    PrintQuality Quality;       // resampling and the photo printer's colour profile
    bool ReplaceBackdrop = false; // a slot whose backdrop its type refuses gets the type's BACKDROP
    BackdropPalette Backdrops;    // what white, blue and red mean
    WindowScale Scale;            // how large the windows are drawn; taken at start only
    // Main.cf again, for the keys read at the moment of use.
    LiveIniFile MainIni;

    QList<TIDType> IdTypes;
    QList<TPaperType> PaperTypes;
    QList<TTemplate> Templates; // the last entry is the custom template

    // What loading found wrong, in loading order: files missing or unreadable,
    // guide lines at 0 mm, entries left out. Shown to the operator as one message.
    QStringList Findings;

    // Step 1: Main.cf.
    void loadMainSettings(const QString& workDir);
    // Step 2: IDType.cf, PaperType.cf and Template.cf, in this order.
    void loadLists(const QString& workDir);

    [[nodiscard]] int32_t idTypeCount() const { return int32_t(IdTypes.size()); }
    [[nodiscard]] int32_t paperTypeCount() const { return int32_t(PaperTypes.size()); }
    [[nodiscard]] int32_t templateCount() const { return int32_t(Templates.size()); }

    // Offset of the page on the system's printer for a template, from Main.cf as it is now.
    [[nodiscard]] QPoint printOffset(const TTemplate& chosen) const;
    // Limits of the slider named `configName` ("Bright", "Zoom", ...), from Main.cf as it is now.
    [[nodiscard]] SliderLimits sliderLimits(const QString& configName) const;

private:
    // Reads conf/<name>, noting why it could not be read (once for a missing folder).
    [[nodiscard]] IniFile readConfFile(const QString& workDir, const QString& name);

    bool confFolderMissing_ = false;
};
