#pragma once

#include <QWidget>

struct AppState;
class PictureWidget;

// The preview screen, PanelPreview: the chosen template's page scaled into the
// panel, with one photo slot per photo position above it.
class PreviewScreen : public QWidget {
    Q_OBJECT

public:
    PreviewScreen(AppState& state, QWidget* parent);

    // Builds the page picture and the slots, unless the last ones can stay.
    // A build that throws leaves no preview (LastBuiltTemplate 0).
    void BuildPreview();
    // The page and its slots painted afresh at `ratio` pixels a point.
    void setPixelRatio(double ratio);

    // Shows the page and its slots as the photo printer renders them, or as they are.
    void setSoftProof(bool on);

    PictureWidget* ImgPreview;

private:
    void buildPage();
    // After a build that failed part way: no slots, no page, and the next
    // press of the preview button builds again.
    void dropPreview();
    void showProof();

    AppState& state_;
    bool softProof_ = false;
};

// Whether the slots of the last build must be made anew: another template, a
// new first photo, or the custom template (which may have changed at any time).
[[nodiscard]] bool PreviewNeedsBuild(const AppState& state);
