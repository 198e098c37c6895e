// Peak memory of one 20 MP replacement (goal: under 600 MB): the photo is drawn
// first, what only the drawing needed is let go, the peak is reset, and the
// cutout and its composite on white are made. Prints the peak in MB.

#include "DrawnPortrait.h"
#include "PersonCutout.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main()
{
    QImage photo;
    FacePoints face;
    {
        PortraitScene scene;
        scene.size = {3888, 5184};
        DrawnPortrait portrait = DrawPortrait(scene);
        photo = portrait.photo;
        face = portrait.face;
    }
    const long before = PeakKilobytes();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long photoOnly = PeakKilobytes();
    CutoutRequest request;
    request.face = face;
    const CutoutResult result = CutOutPerson(photo, request);
    const QImage composite = CompositeOnColour(*result.cutout, Qt::white);
    std::printf("peak while drawing: %.0f MB; photo alone: %.0f MB; cutout and composite of %d x %d: %.0f MB\n",
                before / 1024.0, photoOnly / 1024.0, composite.width(), composite.height(),
                PeakKilobytes() / 1024.0);
    return result.cutout ? 0 : 1;
}
