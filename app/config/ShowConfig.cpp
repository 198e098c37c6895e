// framewise-config: prints the configuration found in the current folder.
#include "Configuration.h"
#include "Orientation.h"
#include "WorkPath.h"

#include <QStringList>
#include <QTextStream>

namespace {

QTextStream out(stdout);

QString Mm(int32_t width, int32_t height)
{
    return QStringLiteral("%1 × %2 mm").arg(width).arg(height);
}

QString Numbers(const QList<double>& values)
{
    QStringList texts;
    for (double value : values)
        texts << QString::number(value);
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "));
}

void ShowSettings(const Configuration& config)
{
    const LiveIniFile& ini = config.MainIni;
    out << "Settings (" << ini.path() << ")\n"
        << "  debug mode      " << (config.DebugMode ? "on" : "off") << "\n"
        << "  ruler           " << config.RuleWidth << " mm a tick, " << config.RuleGroup
        << " ticks a group, unit \"" << config.RuleGroupDesc << "\"\n"
        << "  printing        "
        << (config.PrintUsingSdk ? "through the photo printer library" : "through the system printer") << "\n";
    for (const char* align : {"PORTRAIT", "LANDSCAPE"}) {
        const QString key = QString::fromLatin1(align);
        out << "  offset " << qSetFieldWidth(10) << Qt::left << key << qSetFieldWidth(0)
            << ini.readInteger("PRINT_ADJUST", key + "_X", 0) << ", "
            << ini.readInteger("PRINT_ADJUST", key + "_Y", 0) << " printer pixels\n";
    }
    for (const char* kind : {"Bright", "Contrast", "Color", "Zoom", "Rotate"}) {
        const SliderLimits limits = config.sliderLimits(kind);
        out << "  slider " << qSetFieldWidth(10) << Qt::left << kind << qSetFieldWidth(0) << limits.Min
            << " to " << limits.Max << ", step " << limits.Increment << "\n";
    }
}

void ShowIdTypes(const Configuration& config)
{
    out << "\nID types: " << config.idTypeCount() << "\n";
    int32_t no = 0;
    for (const TIDType& type : config.IdTypes) {
        out << "  " << ++no << ". " << type.Desc << "  " << Mm(type.Width, type.Height)
            << (type.NotShow.toLower() == u"true" ? "  (not offered for custom templates)" : "") << "\n"
            << "      horizontal lines (mm from top): " << Numbers(type.HorizontalLimitLines) << "\n"
            << "      vertical lines (mm from left): " << Numbers(type.VerticalLimitLines) << "\n";
    }
}

void ShowPaperTypes(const Configuration& config)
{
    out << "\nPapers: " << config.paperTypeCount() << "\n";
    int32_t no = 0;
    for (const TPaperType& paper : config.PaperTypes)
        out << "  " << ++no << ". " << paper.Desc << "  " << Mm(paper.Width, paper.Height)
            << (paper.NotShow.toLower() == u"true" ? "  (not offered for custom templates)" : "") << "\n";
}

void ShowTemplate(const TTemplate& t)
{
    out << t.Desc << "  (" << t.IndexPic << ")\n";
    if (t.PaperNo == 0 && t.PicCount == 0) {
        out << "      laid out in the custom template dialog\n";
        return;
    }
    const TPaperType& paper = t.Paper;
    out << "      paper " << t.PaperNo << " " << paper.Desc << ", " << t.PaperAlign << " page "
        << Mm(OrientedWidth(paper.Width, paper.Height, t.PaperAlign),
              OrientedHeight(paper.Width, paper.Height, t.PaperAlign))
        << ", " << t.PicCount << " photos\n";
    int32_t k = 0;
    for (const TTemplateIDPic& pic : t.Pics) {
        const TIDType& type = pic.IdType;
        out << "      " << ++k << ". " << type.Desc << " " << pic.PicAlign << " "
            << Mm(OrientedWidth(type.Width, type.Height, pic.PicAlign),
                  OrientedHeight(type.Width, type.Height, pic.PicAlign))
            << " at (" << pic.PicX << ", " << pic.PicY << ")";
        if (pic.HasText)
            out << ", caption " << (pic.TextAlign.toLower() == u"landscape" ? "across at y " : "upright at x ")
                << pic.TextPos;
        out << "\n";
    }
}

void ShowTemplates(const Configuration& config)
{
    out << "\nTemplates: " << config.templateCount() << " (the last is the custom template)\n";
    int32_t no = 0;
    for (const TTemplate& t : config.Templates) {
        out << "  " << ++no << ". ";
        ShowTemplate(t);
    }
}

} // namespace

int main()
{
    const QString workDir = CurrentWorkDir();
    out << "Framewise configuration in " << workDir << "\n\n";
    Configuration config;
    config.loadMainSettings(workDir);
    config.loadLists(workDir);
    ShowSettings(config);
    ShowIdTypes(config);
    ShowPaperTypes(config);
    ShowTemplates(config);
    if (!config.Findings.isEmpty())
        out << "\nFindings:\n  " << config.Findings.join(QStringLiteral("\n  ")) << "\n";
    return 0;
}
