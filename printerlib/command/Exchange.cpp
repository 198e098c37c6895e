#include "Exchange.h"

#include "BigEndian.h"
#include "Checksum.h"
#include "RetryRule.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int32_t maxReplyBytes = 128;
constexpr uint8_t replyHeaderBytes = 8;

// WRITE and INQUIRY replies are taken without testing their check byte.
bool replyHasCheckByte(const uint8_t* reply)
{
    const unsigned echo = reply[5] << 8 | reply[6];
    return echo != 0x020A && echo != 0x0312;
}

// `readAgain`: a failed read is tried again, under the retry rule.
uint32_t readReply(const Transport& transport, uint32_t session, CommandRecord& record, bool readAgain)
{
    int32_t received = 0;
    const auto attempt = [&] {
        // Cleared, so that no byte of an earlier attempt passes for part of this reply.
        std::memset(record.reply, 0, sizeof record.reply);
        received = transport.readCmd(session, record.reply, record.replyDataLength + replyHeaderBytes,
                                     record.timeoutMs);
        if (received <= 0 || received >= maxReplyBytes)
            return translateFailure(transport, session);
        if (replyHasCheckByte(record.reply)
            && checkByte({record.reply, size_t(received - 1)}) != record.reply[received - 1])
            return TASCSI_ERROR_REPLY_MISMATCH;
        return TASCSI_SUCCESS;
    };
    const uint32_t code = readAgain ? withRetry(attempt) : attempt();
    return code ? code : testReplyHeader(record, received);
}

} // namespace

uint32_t sendBlock(const Transport& transport, uint32_t session, CommandRecord& record, bool withCheckByte)
{
    if (withCheckByte) {
        // Only MODE SELECT carries data here, exactly its 76 parameter bytes.
        const uint32_t parameterLength = readBigEndian32(record.block + 1);
        if (record.data)
            std::memcpy(record.block + 7, record.data, record.dataLength);
        record.block[7 + parameterLength] = checkByte({record.block, 7 + parameterLength});
    }
    return withRetry([&] {
        return transport.writeCmd(session, record.block, record.sendLength, record.timeoutMs) == 0
            ? TASCSI_SUCCESS
            : translateFailure(transport, session);
    });
}

uint32_t sendDataPhase(const Transport& transport, uint32_t session, const CommandRecord& record)
{
    const size_t length = record.dataLength;
    std::vector<uint8_t>& buffer = layer().dataPhase;
    try {
        buffer.resize(length + 1);
    } catch (const std::bad_alloc&) {
        return TASCSI_ERROR_NO_RESOURCES;
    }
    if (length > 0)
        std::memcpy(buffer.data(), record.data, length);
    buffer[length] = checkByte({buffer.data(), length}, byteSum({record.block, record.sendLength}));
    return withRetry([&] {
        return transport.writeData(session, buffer.data(), uint32_t(length + 1), record.timeoutMs) == 0
            ? TASCSI_SUCCESS
            : translateFailure(transport, session);
    });
}

uint32_t testReplyHeader(const CommandRecord& record, int32_t received)
{
    const bool matches = received >= replyHeaderBytes && record.reply[5] == record.block[5]
        && record.reply[6] == record.block[6] && record.reply[7] == 0;
    return matches ? TASCSI_SUCCESS : TASCSI_ERROR_REPLY_MISMATCH;
}

uint32_t exchange(const Transport& transport, uint32_t session, CommandRecord& record, bool withDataPhase,
                  TakenAnyway takenAnyway)
{
    int attemptsLeft = 3;
    for (;;) {
        uint32_t code = sendBlock(transport, session, record, !withDataPhase);
        if (code == TASCSI_SUCCESS && withDataPhase)
            code = sendDataPhase(transport, session, record);
        if (code != TASCSI_SUCCESS)
            return code;
        // Where the command must not run twice, the device is asked at once
        // rather than after reading again for a reply that may never come.
        code = readReply(transport, session, record, !takenAnyway);
        if (code == TASCSI_SUCCESS || !mayRetry(code, attemptsLeft))
            return code;
        if (takenAnyway && takenAnyway(transport, session, record.timeoutMs))
            return TASCSI_SUCCESS;
    }
}
