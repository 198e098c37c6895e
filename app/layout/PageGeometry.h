#pragma once

#include "ConfigRecords.h"
#include "PrintResolution.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The page of a template in print pixels: its paper under the template's orientation.
[[nodiscard]] QSize PageSize(const TTemplate& chosen);

// How the page sits in the preview panel, scaled to fit with its proportions.
struct PreviewFit {
    double ratio = 1.0; // preview pixels per print pixel
    QRect place;        // the page's picture on the panel
};

[[nodiscard]] PreviewFit FitPageIntoPanel(QSize page, QSize panel);

// Where one photo position lies, at print resolution and on the preview.
struct SlotGeometry {
    QSize printSize;     // the frame, and the size of the slot's cropped result
    QSize previewSize;   // the slot's control
    QPoint previewPlace; // the control's top-left corner on the preview panel
};

// `origin` is the page picture's top-left corner on the preview panel.
[[nodiscard]] SlotGeometry PlaceSlot(const TTemplateIDPic& pic, double ratio, QPoint origin);
