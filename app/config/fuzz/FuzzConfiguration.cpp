// libFuzzer entry: any bytes as the four configuration files, Main.cf,
// IDType.cf, PaperType.cf and Template.cf in this order, parted by form feeds
// (fewer parts leave the later files missing). Loading must keep its bounds.
#include "ConfigFindings.h"
#include "Configuration.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

const char* const FileNames[] = {"Main.cf", "IDType.cf", "PaperType.cf", "Template.cf"};

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "configuration out of bounds: %s\n", what);
    std::abort();
}

void CheckBounds(const Configuration& config)
{
    if (config.Findings.size() > MaxShownFindings + 1)
        Broken("findings");
    qsizetype lines = 0;
    for (const TIDType& type : config.IdTypes) {
        if (type.HorizontalLimitLines.size() != type.HorizontalLimitLineCount
            || type.VerticalLimitLines.size() != type.VerticalLimitLineCount)
            Broken("guide line counts");
        lines += type.HorizontalLimitLines.size() + type.VerticalLimitLines.size();
    }
    qsizetype photos = 0;
    for (const TTemplate& t : config.Templates) {
        if (t.Pics.size() != t.PicCount)
            Broken("photo counts");
        photos += t.Pics.size();
    }
    if (lines > 10000 || photos > 10000)
        Broken("nested totals");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString workDir = QStringLiteral("/dev/shm/framewise-fuzz-config-%1").arg(::getpid());
    static const bool made = QDir().mkpath(workDir + QStringLiteral("/conf"));
    if (!made)
        std::abort();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\f');
    for (qsizetype i = 0; i < 4; ++i) {
        const QString path = workDir + QStringLiteral("/conf/") + QLatin1String(FileNames[i]);
        QFile::remove(path);
        if (i >= parts.size())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(parts[i]) != parts[i].size())
            std::abort();
    }
    Configuration config;
    config.loadMainSettings(workDir);
    config.loadLists(workDir);
    CheckBounds(config);
    return 0;
}
