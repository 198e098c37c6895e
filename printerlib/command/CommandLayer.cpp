#include "CommandLayer.h"

CommandLayer& layer()
{
    static CommandLayer state;
    return state;
}

DeviceEntry* findDevice(uint32_t device)
{
    CommandLayer& l = layer();
    for (size_t i = 0; i < l.deviceCount; ++i)
        if (l.devices[i].device == device)
            return &l.devices[i];
    return nullptr;
}
