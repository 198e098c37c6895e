#include "AppState.h"

#include "PageComposition.h"
#include "TIdItem.h"

AppState::AppState() = default;
AppState::~AppState() = default;

PageSlots AppState::Slots() const
{
    PageSlots pageSlots;
    for (const auto& item : IdItems)
        pageSlots.push_back(item.get());
    return pageSlots;
}

void ComposePage(AppState& state)
{
    ComposePage(state.PageBmp, state.Slots(), SlotCutMarks(state));
}

std::vector<QRect> SlotCutMarks(const AppState& state)
{
    if (!state.Config.CutMarks)
        return {};
    return SlotCutMarks(state.Slots(), QSize(state.ResultWidth, state.ResultHeight));
}

QString CheckReadyToPrint(const AppState& state)
{
    return CheckReadyToPrint(state.Previewed, state.PageBmp, state.Slots());
}
