#include "Configuration.h"

#include "ConfigFindings.h"
#include "ResamplingChoice.h"
#include "WorkPath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A count beyond any real file is cut here, so a broken number cannot exhaust memory.
constexpr int32_t kMaxCount = 1000;
// Counts multiply (a thousand templates of a thousand photos each), so the
// guide lines of all ID types together, and the photo positions of all
// templates together, stop here as well.
constexpr int32_t kMaxNestedEntries = 10000;

// What is left of one file's allowance of nested entries.
class EntryBudget {
public:
    // Takes up to `wanted` entries; fewer when the allowance runs out.
    int32_t take(int32_t wanted)
    {
        const int32_t granted = std::min(wanted, left_);
        left_ -= granted;
        exhausted_ = exhausted_ || granted < wanted;
        return granted;
    }
    // Takes all `wanted` entries, or none when they do not fit.
    bool fits(int32_t wanted)
    {
        if (wanted > left_) {
            exhausted_ = true;
            return false;
        }
        left_ -= wanted;
        return true;
    }
    [[nodiscard]] bool exhausted() const { return exhausted_; }

private:
    int32_t left_ = kMaxNestedEntries;
    bool exhausted_ = false;
};

const QString kGeneral = QStringLiteral("GENERAL");

QString Numbered(const QString& prefix, int32_t no)
{
    return prefix + QString::number(no);
}

bool IsTrue(const QString& text)
{
    return text.toLower() == u"true";
}

int32_t ReadCount(const IniFile& ini, const QString& section, const QString& key)
{
    return std::clamp(ini.readInteger(section, key, 0), 0, kMaxCount);
}

// `kind` is HORIZONTAL_LIMIT_LINE or VERTICAL_LIMIT_LINE.
QList<double> ReadGuideLines(const IniFile& ini, const QString& section, const QString& desc,
                             const QString& kind, int32_t count, QStringList& findings)
{
    QList<double> lines;
    for (int32_t k = 1; k <= count; ++k) {
        lines << ini.readDecimal(section, Numbered(kind + u'_', k), 0);
        if (lines.back() == 0)
            findings << QStringLiteral("错误：照片类型\"%1\"的第%2条%3配置有误！")
                            .arg(desc, QString::number(k), kind);
    }
    return lines;
}

// ID types and papers both start with these four keys.
template <typename Record>
void ReadNameAndSize(const IniFile& ini, const QString& section, Record& record)
{
    record.Desc = ini.readText(section, QStringLiteral("DESC"), {});
    record.NotShow = ini.readText(section, QStringLiteral("NOTSHOW"), {});
    record.Width = ini.readInteger(section, QStringLiteral("WIDTH"), 0);
    record.Height = ini.readInteger(section, QStringLiteral("HEIGHT"), 0);
}

// BACKDROP: a named colour or R,G,B; anything else is left out and noted.
std::optional<BackdropColour> ReadTypeBackdrop(const IniFile& ini, const QString& section, const QString& desc,
                                               const BackdropPalette& palette, QStringList& findings)
{
    const QString text = ini.readText(section, QStringLiteral("BACKDROP"), {}).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    std::optional<BackdropColour> colour = ParseBackdropColour(text, palette);
    if (!colour)
        findings << QStringLiteral("错误：照片类型\"%1\"的BACKDROP配置有误：%2，此项未读取。").arg(desc, text);
    return colour;
}

TIDType ReadIdType(const IniFile& ini, int32_t no, EntryBudget& lines, const BackdropPalette& palette,
                   QStringList& findings)
{
    const QString section = Numbered(QStringLiteral("ID_TYPE_"), no);
    TIDType type;
    ReadNameAndSize(ini, section, type);
    type.HorizontalLimitLineCount = lines.take(ReadCount(ini, section, QStringLiteral("HORIZONTAL_LIMIT_LINE_COUNT")));
    type.VerticalLimitLineCount = lines.take(ReadCount(ini, section, QStringLiteral("VERTICAL_LIMIT_LINE_COUNT")));
    type.HorizontalLimitLines = ReadGuideLines(ini, section, type.Desc, QStringLiteral("HORIZONTAL_LIMIT_LINE"),
                                               type.HorizontalLimitLineCount, findings);
    type.VerticalLimitLines = ReadGuideLines(ini, section, type.Desc, QStringLiteral("VERTICAL_LIMIT_LINE"),
                                             type.VerticalLimitLineCount, findings);
    type.Rules = ReadIdRules(ini, section, type.Desc, findings);
    type.Backdrop = ReadTypeBackdrop(ini, section, type.Desc, palette, findings);
    return type;
}

TPaperType ReadPaperType(const IniFile& ini, int32_t no)
{
    const QString section = Numbered(QStringLiteral("PRINT_PAPER_"), no);
    TPaperType paper;
    ReadNameAndSize(ini, section, paper);
    return paper;
}

TTemplateIDPic ReadTemplatePic(const IniFile& ini, const QString& section, int32_t k,
                               const QList<TIDType>& idTypes)
{
    const auto key = [k](const char* prefix) { return Numbered(QLatin1String(prefix), k); };
    TTemplateIDPic pic;
    pic.PicNo = ini.readInteger(section, key("PIC_NO_"), 0);
    pic.PicAlign = ini.readText(section, key("PIC_ALIGN_"), {});
    pic.PicX = ini.readDecimal(section, key("PIC_X_"), 0);
    pic.PicY = ini.readDecimal(section, key("PIC_Y_"), 0);
    pic.TextPos = ini.readDecimal(section, key("TEXT_POS_"), 0);
    pic.TextAlign = ini.readText(section, key("TEXT_ALIGIN_"), {});
    const QString hasText = ini.readText(section, key("HAS_TEXT_"), {}).toLower();
    pic.HasText = hasText == u"true" || hasText == u"1";
    pic.IdType = NumberedItem(idTypes, pic.PicNo);
    return pic;
}

QString TemplateSection(int32_t no)
{
    return Numbered(QStringLiteral("TEMPLATE_"), no);
}

TTemplate ReadTemplate(const IniFile& ini, int32_t no, const QList<TPaperType>& paperTypes,
                       const QList<TIDType>& idTypes)
{
    const QString section = TemplateSection(no);
    TTemplate templ;
    templ.Desc = ini.readText(section, QStringLiteral("DESC"), {});
    templ.IndexPic = ini.readText(section, QStringLiteral("INDEX_PIC"), {});
    templ.PaperNo = ini.readInteger(section, QStringLiteral("PAPER_NO"), 0);
    templ.PaperAlign = ini.readText(section, QStringLiteral("PAPER_ALIGN"), {});
    templ.Paper = NumberedItem(paperTypes, templ.PaperNo);
    templ.PicCount = ReadCount(ini, section, QStringLiteral("PIC_COUNT"));
    for (int32_t k = 1; k <= templ.PicCount; ++k)
        templ.Pics << ReadTemplatePic(ini, section, k, idTypes);
    return templ;
}

// Entries 1 to the count of `countKey` in GENERAL.
template <typename Record, typename ReadEntry>
QList<Record> ReadList(const IniFile& ini, const QString& countKey, ReadEntry readEntry)
{
    QList<Record> list;
    const int32_t count = ReadCount(ini, kGeneral, countKey);
    for (int32_t n = 1; n <= count; ++n)
        list << readEntry(n);
    return list;
}

QString ConfPath(const QString& workDir, const QString& name)
{
    return WorkPath(workDir, QStringLiteral("\\conf\\") + name);
}

TTemplate CustomTemplateEntry()
{
    TTemplate custom;
    custom.Desc = QStringLiteral("自定义模板");
    custom.IndexPic = QStringLiteral("\\image\\selfDefineTempl.bmp");
    return custom;
}

} // namespace

IniFile Configuration::readConfFile(const QString& workDir, const QString& name)
{
    QString problem;
    IniFile ini = IniFile::load(ConfPath(workDir, name), &problem);
    if (!problem.isEmpty() && !confFolderMissing_)
        Findings << problem;
    return ini;
}

void Configuration::loadMainSettings(const QString& workDir)
{
    Findings.clear();
    const QFileInfo folder(WorkPath(workDir, QStringLiteral("\\conf")));
    confFolderMissing_ = !folder.isDir() || !folder.isReadable() || !folder.isExecutable();
    if (confFolderMissing_)
        Findings << QStringLiteral("找不到配置文件夹或无法读取：%1").arg(folder.filePath());
    MainIni = LiveIniFile(ConfPath(workDir, QStringLiteral("Main.cf")));
    const IniFile ini = readConfFile(workDir, QStringLiteral("Main.cf"));
    DebugMode = IsTrue(ini.readText(kGeneral, QStringLiteral("DebugMode"), QStringLiteral("false")));
    CutMarks = IsTrue(ini.readText(kGeneral, QStringLiteral("CutMarks"), QStringLiteral("false")));
    AutoPlaceFace = IsTrue(ini.readText(kGeneral, QStringLiteral("AutoPlaceFace"), QStringLiteral("false")));
    LandmarkModel = ini.readText(kGeneral, QStringLiteral("LandmarkModel"), {});
    if (!LandmarkModel.isEmpty())
        LandmarkModel = QDir(workDir).absoluteFilePath(LandmarkModel);
    RuleWidth = ini.readDecimal(QStringLiteral("Rule"), QStringLiteral("Width"), 1.0);
    RuleGroup = ini.readInteger(QStringLiteral("Rule"), QStringLiteral("Group"), 10);
    RuleGroupDesc = ini.readText(QStringLiteral("Rule"), QStringLiteral("GroupDesc"), QStringLiteral("CM"));
    PrintUsingSdk = IsTrue(ini.readText(QStringLiteral("PRINT_ADJUST"), QStringLiteral("PrintUsingSdk"),
                                        QStringLiteral("true")));
    Quality = ReadPrintQuality(ini, workDir, Findings);
    // Every composition and print of the process follows the loaded file,
    // whichever front end loaded it.
    SetResampling(Quality.resampling);
    ReplaceBackdrop = IsTrue(ini.readText(kGeneral, QStringLiteral("ReplaceBackdrop"), QStringLiteral("false")));
    Backdrops = ReadBackdropPalette(ini, Findings);
    Scale = ReadWindowScale(ini, Findings);
}

void Configuration::loadLists(const QString& workDir)
{
    const IniFile idIni = readConfFile(workDir, QStringLiteral("IDType.cf"));
    EntryBudget guideLines;
    const qsizetype idTypeFindings = Findings.size(); // a file's own note goes before its entries
    IdTypes = ReadList<TIDType>(idIni, QStringLiteral("ID_TYPE_COUNT"),
                                [&](int32_t n) { return ReadIdType(idIni, n, guideLines, Backdrops, Findings); });
    if (guideLines.exhausted())
        Findings.insert(idTypeFindings, QStringLiteral("IDType.cf的引导线共超过%1条，其余未读取。").arg(kMaxNestedEntries));
    LeaveOutOversizedIdTypes(IdTypes, Findings);

    const IniFile paperIni = readConfFile(workDir, QStringLiteral("PaperType.cf"));
    PaperTypes = ReadList<TPaperType>(paperIni, QStringLiteral("PRINT_PAPER_COUNT"),
                                      [&](int32_t n) { return ReadPaperType(paperIni, n); });
    LeaveOutOversizedPapers(PaperTypes, Findings);

    const IniFile templateIni = readConfFile(workDir, QStringLiteral("Template.cf"));
    EntryBudget photos;
    const qsizetype templateFindings = Findings.size();
    Templates.clear();
    const int32_t templateCount = ReadCount(templateIni, kGeneral, QStringLiteral("TEMPLATE_COUNT"));
    for (int32_t n = 1; n <= templateCount; ++n)
        if (photos.fits(ReadCount(templateIni, TemplateSection(n), QStringLiteral("PIC_COUNT"))))
            Templates << ReadTemplate(templateIni, n, PaperTypes, IdTypes);
    if (photos.exhausted())
        Findings.insert(templateFindings, QStringLiteral("Template.cf的照片位置共超过%1个，超出的模板已略去。").arg(kMaxNestedEntries));
    ReportPhotosWithoutIdType(Templates, IdTypes, Findings);
    LeaveOutFramesLargerThanPage(Templates, Findings);
    Templates << CustomTemplateEntry();
    KeepFirstFindings(Findings);
}

QPoint Configuration::printOffset(const TTemplate& chosen) const
{
    QString align = chosen.PaperAlign.toUpper();
    if (align == u"LANDSCAPE" && chosen.Paper.Width <= 100)
        align = QStringLiteral("PORTRAIT");
    const IniFile ini = MainIni.now();
    const QString section = QStringLiteral("PRINT_ADJUST");
    return {ini.readInteger(section, align + QStringLiteral("_X"), 0),
            ini.readInteger(section, align + QStringLiteral("_Y"), 0)};
}

SliderLimits Configuration::sliderLimits(const QString& configName) const
{
    const IniFile ini = MainIni.now();
    const SliderLimits defaults;
    return {ini.readInteger(QStringLiteral("Max"), configName, defaults.Max),
            ini.readInteger(QStringLiteral("Min"), configName, defaults.Min),
            ini.readInteger(QStringLiteral("Increment"), configName, defaults.Increment)};
}
