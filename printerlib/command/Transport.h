#pragma once

#include <cstdint>

// The query record of the transport library.
struct HxlQueryRecord {
    uint32_t word;
    uint32_t version;
    uint16_t text[128];
};
static_assert(sizeof(HxlQueryRecord) == 264);

// The fourteen functions of libhxlink.so, in the order they are bound.
struct Transport {
    int32_t (*init)(uint32_t flags);
    void (*exit)();
    int32_t (*query)(HxlQueryRecord* record);
    int32_t (*enumDevice)(const uint32_t* filter, uint32_t filterBytes, uint32_t* handles,
                          uint32_t capacity, uint32_t timeoutMs);
    int32_t (*getDeviceInfo)(uint32_t device, void* record4096, uint32_t timeoutMs);
    int32_t (*ping)(uint32_t session, uint32_t value);
    int32_t (*resetDevice)(uint32_t device, uint32_t zero, uint32_t value);
    uint32_t (*openSession)(uint32_t device, uint32_t* word, uint32_t timeoutMs);
    void (*closeSession)(uint32_t session);
    int32_t (*writeCmd)(uint32_t session, const uint8_t* bytes, uint32_t count, uint32_t timeoutMs);
    int32_t (*readCmd)(uint32_t session, uint8_t* buffer, uint32_t count, uint32_t timeoutMs);
    int32_t (*writeData)(uint32_t session, const uint8_t* bytes, uint32_t count, uint32_t timeoutMs);
    int32_t (*readData)(uint32_t session, uint8_t* buffer, uint32_t count, uint32_t timeoutMs);
    int32_t (*getLastError)(uint32_t session);
};

// The transport's device record: four UTF-16 strings of up to 128 units.
constexpr uint32_t deviceRecordBytes = 4096;
constexpr uint32_t deviceStringOffsets[4] = {8, 264, 520, 776};
constexpr uint32_t deviceStringUnits = 128;
