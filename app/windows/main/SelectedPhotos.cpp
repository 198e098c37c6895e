#include "SelectedPhotos.h"

#include <algorithm>

bool IsAlreadySelected(const AppState& state, const QString& name)
{
    const auto end = state.SelectedNames.begin() + state.SelectedCount;
    return std::find(state.SelectedNames.begin(), end, name) != end;
}

SelectOutcome AddSelectedPhoto(AppState& state, const QString& name, const QImage& bitmap)
{
    SelectOutcome outcome = SelectOutcome::Added;
    if (state.SelectedCount == MaxSelectedPhotos) {
        std::shift_left(state.SelectedBmps.begin(), state.SelectedBmps.end(), 1);
        std::shift_left(state.SelectedNames.begin(), state.SelectedNames.end(), 1);
        --state.SelectedCount;
        state.FirstPhotoChanged = true;
        outcome = SelectOutcome::PushedOutFirst;
    }
    state.SelectedBmps[state.SelectedCount] = bitmap;
    state.SelectedNames[state.SelectedCount] = name;
    ++state.SelectedCount;
    return outcome;
}

bool RemoveSelectedPhoto(AppState& state, int n)
{
    if (n < 1 || n > state.SelectedCount)
        return false;
    if (n == 1)
        state.FirstPhotoChanged = true;
    const int last = state.SelectedCount;
    std::shift_left(state.SelectedBmps.begin() + n - 1, state.SelectedBmps.begin() + last, 1);
    std::shift_left(state.SelectedNames.begin() + n - 1, state.SelectedNames.begin() + last, 1);
    state.SelectedBmps[last - 1] = QImage();
    state.SelectedNames[last - 1].clear();
    --state.SelectedCount;
    return true;
}

void WriteSelectedPhotosDebug(const AppState& state)
{
    if (!state.Debug.enabled())
        return;
    QString names = QStringLiteral("SelectedSrcFileName: ");
    for (int n = 1; n <= state.SelectedCount; ++n) {
        state.Debug.picture(QString::number(n), state.SelectedBmps[n - 1]);
        names += state.SelectedNames[n - 1] + ' ';
    }
    state.Debug.message(names);
}
