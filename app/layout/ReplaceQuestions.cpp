#include "ReplaceQuestions.h"

#include <QFileInfo>

#include <algorithm>

QString PushOutFirstQuestion(int count, int maxCount, const QString& firstName)
{
    if (count < maxCount)
        return {};
    return QStringLiteral("已选满%1张照片，第一张“%2”将被替换，继续吗？")
        .arg(maxCount)
        .arg(QFileInfo(firstName).fileName());
}

QString EditedSlotsQuestion(const PageSlots& page)
{
    const auto edited = std::count_if(page.begin(), page.end(),
                                      [](const SlotState* slot) { return slot->Edited; });
    if (edited == 0)
        return {};
    return QStringLiteral("换模板后将重新排版，预览中已编辑的%1个位置将被替换，继续吗？").arg(edited);
}
