// Times a print on the photo printer from the click to the printer's
// acknowledgement of the page's last block, with step messages off, against
// a mv820-emulator process: the application's own steps (composing,
// stretching, the DIB) beside the library's transfer of a ready page alone.
// The page is the shipped first template, ten one-inch photos on 6-inch paper.

#include "AppState.h"
#include "BenchEmulator.h"
#include "ImageBlock.h"
#include "LibraryPage.h"
#include "MV820API.h"
#include "PageComposition.h"
#include "PreviewScreen.h"
#include "PrintProgressDialog.h"
#include "SourceScreen.h"
#include "TSourceFileSelForm.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 9;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The middle of the runs of a step that waits on another process.
double Median(std::vector<double> runs)
{
    if (runs.empty())
        return -1;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

template <typename Work>
double BestMilliseconds(Work work, int runs = 20)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Milliseconds(Clock::now() - start));
    }
    return best;
}

// Notes when a progress dialog first shows the whole page sent.
class LastBlockWatch : public QObject {
public:
    std::optional<Clock::time_point> sent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* dialog = qobject_cast<PrintProgressDialog*>(watched); dialog && event->type() == QEvent::Show)
            connect(dialog->ProgressSent, &QProgressBar::valueChanged, this, [this](int value) {
                if (value == 100 && !sent)
                    sent = Clock::now();
            });
        return false;
    }
};

double ClickToLastBlock(TSourceFileSelForm& window, AppState& state)
{
    LastBlockWatch watch;
    qApp->installEventFilter(&watch);
    std::vector<double> runs;
    for (int run = 0; run < Runs; ++run) {
        state.FirstPhotoChanged = true; // the page back at its own size, as after a preview
        window.PanelPreview->BuildPreview();
        watch.sent.reset();
        const auto start = Clock::now();
        window.ImgPrintClick();
        if (watch.sent)
            runs.push_back(Milliseconds(*watch.sent - start));
    }
    qApp->removeEventFilter(&watch);
    return Median(runs);
}

struct LastBlock {
    std::mutex mutex;
    std::condition_variable reported;
    bool done = false;
} lastBlock;

void OnProgress(uint32_t, PrinterStatus* status, uint32_t)
{
    if (status->detail != 100)
        return;
    std::lock_guard lock(lastBlock.mutex);
    lastBlock.done = true;
    lastBlock.reported.notify_all();
}

// TA_SendImage of a ready DIB on an open, configured printer, until the
// report of the last block.
double TransferAlone(const QImage& stretched)
{
    ImageBlock block;
    block.assign(stretched);
    std::vector<double> runs;
    for (int run = 0; run < Runs; ++run) {
        uint32_t count = 1, printer = 0;
        if (TA_Init() != 0 || TA_EnumPrinter(0, 0, 0, &count, &printer) != 0 || count != 1
            || TA_OpenPrinter(printer, 0) != 0 || TA_InitPrintSetting(printer) != 0
            || TA_SetPaperInfo(printer, 0x00000C00) != 0
            || TA_SetImageInfo(printer, block.width(), block.height(), 0, 0) != 0
            || TA_SendPrintSetting(printer) != 0) {
            TA_Finish();
            return -1;
        }
        lastBlock.done = false;
        const auto start = Clock::now();
        if (TA_SendImage(printer, block.handle(), OnProgress) == 0) {
            std::unique_lock lock(lastBlock.mutex);
            lastBlock.reported.wait(lock, [] { return lastBlock.done; });
            runs.push_back(Milliseconds(Clock::now() - start));
        }
        QThread::msleep(50); // the job's worker ends just after its last report
        TA_ClosePrinter(printer);
        TA_Finish();
    }
    return Median(runs);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings; // the folder used last stays out of the user's settings
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    bench::Emulator emulator({"--print-time", "50"});
    if (!emulator.running() || !QDir::setCurrent(QStringLiteral(FRAMEWISE_DATA_DIR))) {
        std::fprintf(stderr, "bench_print_click: no emulator or no data folder\n");
        return 1;
    }

    AppState state;
    TSourceFileSelForm window(state);
    window.PanelSrcImg->openFolder(QDir::current().filePath(QStringLiteral("samples")));
    for (int cell : {3, 4, 5}) { // the demo JPEGs
        state.ClickedSrcCell = cell;
        window.PopMenuItemSelImgClick();
    }
    state.ClickedTemplCell = 1;
    window.PopMenuItemSelTemplClick();
    window.ImgBtPreviewClick();
    const QSize page = state.PageBmp.size();

    const double compose = BestMilliseconds([&] { ComposePage(state); });
    QImage stretched;
    const double stretch = BestMilliseconds([&] { stretched = LibraryPage(state.PageBmp); });
    ImageBlock block;
    const double dib = BestMilliseconds([&] { block.assign(stretched); });
    const double click = ClickToLastBlock(window, state);
    const double transfer = TransferAlone(stretched);

    std::printf("print click to the last acknowledged block, %dx%d page:  %7.1f ms"
                "   |   %7.1f ms TA_SendImage of a ready DIB alone (medians of %d)\n",
                page.width(), page.height(), click, transfer, Runs);
    std::printf("  application's own work: compose %.1f + stretch to 1842x1268 %.1f + DIB %.1f"
                " = %.1f ms (target < 50 ms)\n",
                compose, stretch, dib, compose + stretch + dib);
    std::printf("  click minus transfer alone (own work, finding and setting up the printer): %.1f ms\n",
                click - transfer);
    return click > 0 && transfer > 0 ? 0 : 1;
}
