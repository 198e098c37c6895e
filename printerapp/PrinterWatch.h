#pragma once

#include <pappl/pappl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Keeps the system's printers in step with the hardware, on a thread of its
// own so a silent printer never holds up an IPP client: adds a printer for
// every MV-820 the library lists (the first becomes the default), marks an
// unplugged one offline and brings it back once it is listed again, and
// shows each idle printer's condition in its state reasons.
class PrinterWatch {
public:
    explicit PrinterWatch(pappl_system_t* system);
    // Stops the thread; call before the system is deleted.
    ~PrinterWatch();
    PrinterWatch(const PrinterWatch&) = delete;
    PrinterWatch& operator=(const PrinterWatch&) = delete;

    // One round on the calling thread; `conditions` asks each idle printer
    // for its condition too, which a silent printer makes slow.
    static void Look(pappl_system_t* system, bool conditions = true);

private:
    void run();

    pappl_system_t* system_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};
