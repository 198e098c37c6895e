/*
 * Turns a comma-separated setting into an ordered list of backends; an unset or empty setting
 * means both, USB first.
 */
#include "Backend.h"

#include <algorithm>
#include <string_view>

namespace hxlink {

std::vector<const Backend*> chosenBackends(const char* setting)
{
    const std::string_view text = setting && *setting ? setting : "usb,socket";
    std::vector<const Backend*> chosen;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view name = text.substr(start, comma - start);
        for (const Backend* backend : {&usbBackend, &socketBackend}) {
            // Unknown names are skipped and a repeated name counts once: "socket,usb,socket" gives
            // socket, then usb.
            if (name == backend->name &&
                std::find(chosen.begin(), chosen.end(), backend) == chosen.end())
                chosen.push_back(backend);
        }
        start = comma + 1;
    }
    return chosen;
}

}  // namespace hxlink
