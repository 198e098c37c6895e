/*
 * Runs the library on a fake transport for each test and keeps the progress reports it delivers.
 * One shared Reports object receives them, because the callback is a plain function without a user
 * pointer; tests read or await them under its mutex. The fixture installs the fake before it
 * starts the library, and its helpers prepare replies and decode the written commands.
 */
#include "PrinterFixture.h"

namespace mv820::test {

Reports& Reports::instance()
{
    static Reports reports;
    return reports;
}

void Reports::callback(uint32_t printer, PrinterStatus* status, uint32_t code)
{
    Reports& self = instance();
    const Report report{printer, *status, code, std::chrono::steady_clock::now()};
    {
        std::lock_guard lock(self.mutex_);
        self.reports_.push_back(report);
    }
    // Called with the mutex released, so that the hook can use all() without locking it twice.
    if (self.onReport)
        self.onReport(report);
    self.changed_.notify_all();
}

void Reports::reset()
{
    std::lock_guard lock(mutex_);
    reports_.clear();
    onReport = nullptr;
}

std::vector<Report> Reports::all() const
{
    std::lock_guard lock(mutex_);
    return reports_;
}

bool Reports::waitFor(const std::function<bool(const Report&)>& done,
                      std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // Reports already stored are checked before waiting, so one that came earlier counts. `done`
    // runs with the mutex held and must not call back into Reports.
    return changed_.wait_for(lock, timeout, [&] {
        return std::any_of(reports_.begin(), reports_.end(), done);
    });
}

void PrinterTest::SetUp()
{
    fake = &FakeTransport::install();
    Reports::instance().reset();
    ASSERT_EQ(TA_Init(), 0u);
}

void PrinterTest::TearDown()
{
    TA_Finish();
    Reports::instance().reset();
}

uint32_t PrinterTest::enumerate(uint32_t devices)
{
    fake->deviceCount = devices;
    // Sized before the call, which writes through data(). With 0 devices, at(0) below throws.
    handles.assign(devices, 0);
    uint32_t count = devices;
    EXPECT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles.data()), 0u);
    EXPECT_EQ(count, devices);
    return handles.at(0);
}

uint32_t PrinterTest::openPrinter()
{
    const uint32_t printer = enumerate();
    EXPECT_EQ(TA_OpenPrinter(printer, 0), 0u);
    return printer;
}

void PrinterTest::setSense(uint8_t key, uint8_t subCode, uint8_t byte10, uint8_t byte11)
{
    std::lock_guard lock(fake->mutex);
    fake->sense = {key, subCode, byte10, byte11};
}

std::vector<uint8_t> PrinterTest::replyTo(uint8_t commandClass, uint8_t code) const
{
    const uint8_t block[11] = {0x01, 0, 0, 0, 0, commandClass, code};
    return fake->replyTo(block);
}

void PrinterTest::scriptReply(std::vector<uint8_t> reply) { fake->scriptReply(std::move(reply)); }

std::vector<uint16_t> PrinterTest::commandsSent() const
{
    std::vector<uint16_t> commands;
    for (const TransportCall& call : fake->callsTo("HXL_WriteCmd"))
        commands.push_back(uint16_t(call.bytes.at(5) << 8 | call.bytes.at(6)));
    return commands;
}

size_t PrinterTest::countSent(uint16_t command) const
{
    const auto commands = commandsSent();
    return size_t(std::count(commands.begin(), commands.end(), command));
}

void sealReply(std::vector<uint8_t>& reply)
{
    uint8_t sum = 0;
    // Leaves out the check byte, which then brings the sum of the reply to 0 modulo 256: 0x01,
    // 0x03, 0x1A add up to 0x1E and need 0xE2. The reply must not be empty.
    for (size_t i = 0; i + 1 < reply.size(); ++i)
        sum = uint8_t(sum + reply[i]);
    reply.back() = uint8_t(-sum);
}

} // namespace mv820::test
