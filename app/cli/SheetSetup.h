#pragma once

#include "BackdropSwap.h"
#include "ConfigRecords.h"
#include "Configuration.h"
#include "SheetFill.h"

#include <vector>

class QCommandLineParser;

// The configuration a sheet is made with, and the template --template names.
struct SheetSetup {
    Configuration config;
    int templateNo = 0;
    TTemplate chosen;
    BackdropChoice backdrop;
};

// Reads --template, --data, --backdrop and the configuration, and tells what the loader
// found; stops with Unusable when the template cannot be used.
[[nodiscard]] SheetSetup LoadSheetSetup(const QCommandLineParser& parser);

// The template filled with the photos, each decoded no larger than the sheet
// uses it, the page checked ready to print. Throws std::exception with the
// reason when it cannot be made.
[[nodiscard]] FilledSheet MakeSheet(const SheetSetup& setup, const SheetPhotoLoader& loadPhotos);
