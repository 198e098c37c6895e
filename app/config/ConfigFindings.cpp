/*
 * Checks the lists read from the configuration files and adds notes in Chinese for the operator to
 * `findings`. The order of calls matters: oversized ID types and papers are emptied before
 * templates copy them by number, so the checks on templates meet a copy without a size. No state
 * is kept between calls.
 */
#include "ConfigFindings.h"

#include "Orientation.h"

namespace {

// Entries are emptied in place and not removed, because templates name them by position: without
// number 2, the old number 3 would answer to 2. A side of exactly 1000 mm passes.
template <typename Record>
void LeaveOutOversized(QList<Record>& list, const QString& kind, QStringList& findings)
{
    for (Record& entry : list) {
        if (entry.Width <= MaxSizeMm && entry.Height <= MaxSizeMm)
            continue;
        findings << QStringLiteral("%1“%2”的尺寸%3 × %4毫米超过%5毫米，已略去。")
                        .arg(kind, entry.Desc)
                        .arg(entry.Width)
                        .arg(entry.Height)
                        .arg(MaxSizeMm);
        entry.Width = entry.Height = 0;
        entry.NotShow = QStringLiteral("true");
    }
}

// The first photo position whose frame does not fit on the page, from 1; 0 if all fit.
int FirstFrameLargerThanPage(const TTemplate& t)
{
    const TPaperType& paper = t.Paper;
    const int32_t pageWidth = OrientedWidth(paper.Width, paper.Height, t.PaperAlign);
    const int32_t pageHeight = OrientedHeight(paper.Width, paper.Height, t.PaperAlign);
    if (pageWidth <= 0 || pageHeight <= 0)
        return 0; // no page at all: the preview says so
    for (int k = 0; k < t.Pics.size(); ++k) {
        const TTemplateIDPic& pic = t.Pics[k];
        const TIDType& type = pic.IdType;
        // One side too long is enough to reject the frame; a frame exactly as large as the page
        // fits.
        if (OrientedWidth(type.Width, type.Height, pic.PicAlign) > pageWidth
            || OrientedHeight(type.Width, type.Height, pic.PicAlign) > pageHeight)
            return k + 1;
    }
    return 0;
}

} // namespace

void LeaveOutOversizedIdTypes(QList<TIDType>& idTypes, QStringList& findings)
{
    LeaveOutOversized(idTypes, QStringLiteral("照片类型"), findings);
}

void LeaveOutOversizedPapers(QList<TPaperType>& papers, QStringList& findings)
{
    LeaveOutOversized(papers, QStringLiteral("纸张"), findings);
}

void ReportPhotosWithoutIdType(const QList<TTemplate>& templates, const QList<TIDType>& idTypes,
                               QStringList& findings)
{
    // NumberedItem returns an empty record for a number outside the list, so PIC_NO 0, a number
    // past the end and an emptied oversized type all fail the same size test. The template itself
    // stays in the list.
    for (const TTemplate& t : templates)
        for (int k = 0; k < t.Pics.size(); ++k)
            if (!HasSize(NumberedItem(idTypes, t.Pics[k].PicNo)))
                findings << QStringLiteral("模板“%1”的第%2张照片没有可用的照片类型（PIC_NO_%2=%3），该模板无法打印。")
                                .arg(t.Desc)
                                .arg(k + 1)
                                .arg(t.Pics[k].PicNo);
}

void LeaveOutFramesLargerThanPage(QList<TTemplate>& templates, QStringList& findings)
{
    templates.removeIf([&](const TTemplate& t) {
        const int k = FirstFrameLargerThanPage(t);
        // Only the first frame that is too large is named, since one is enough to drop the
        // template.
        if (k > 0)
            findings << QStringLiteral("模板“%1”的第%2张照片大于纸张，该模板已略去。").arg(t.Desc).arg(k);
        return k > 0;
    });
}

void KeepFirstFindings(QStringList& findings)
{
    if (findings.size() <= MaxShownFindings)
        return;
    // Counted before the resize cuts the list: 305 findings become 300 and a line that speaks of 5
    // more.
    const qsizetype rest = findings.size() - MaxShownFindings;
    findings.resize(MaxShownFindings);
    findings << QStringLiteral("…及其他 %1 条").arg(rest);
}
