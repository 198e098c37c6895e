/*
 * Turns the command-line arguments into an EmulatorOptions. parseOptions handles the flags itself
 * and looks up the other names in a table that maps each to a setter; the setter checks the text,
 * stores the result and returns false to reject it. The first mistake ends the parse with a
 * message. Small number parsers beneath the setters enforce the limits, so narrowing to 8 or 16
 * bits loses nothing.
 */
#include "EmulatorOptions.h"

#include <charconv>
#include <functional>
#include <map>

#ifndef MV820_USB_VENDOR_ID
// Lets the file compile when the build defines no identifier; the option then starts at 0 and can
// still be set on the command line.
#define MV820_USB_VENDOR_ID 0
#endif
#ifndef MV820_USB_PRODUCT_ID
#define MV820_USB_PRODUCT_ID 0
#endif

namespace mv820emu {

namespace {

// A decimal or 0x-prefixed hexadecimal number no larger than limit.
std::optional<uint32_t> parseNumber(std::string_view text, uint32_t limit)
{
    // The prefix is taken off by hand because from_chars does not accept 0x. A bare "0x" is too
    // short for this branch, is read as decimal 0 and then fails on the leftover x.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Requiring the parse to stop exactly at the end rejects trailing text such as "12ms". Signs
    // and leading spaces fail in from_chars itself, and a number too large for 32 bits comes back
    // as an error, not wrapped.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > limit)
        return std::nullopt;
    return value;
}

// "A:B", both numbers no larger than limit.
std::optional<std::pair<uint32_t, uint32_t>> parsePair(std::string_view text, uint32_t limit)
{
    // Splits at the first colon; a second one lands in the right half and makes that number
    // invalid. An empty half fails too, so "0x80:" is no pair.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto first = parseNumber(text.substr(0, colon), limit);
    const auto second = parseNumber(text.substr(colon + 1), limit);
    if (!first || !second)
        return std::nullopt;
    return std::pair{*first, *second};
}

// Builds a bit mask with bit n set for selector n. "1,3" gives 1 + 2 + 8 = 0x0B, and an empty list
// leaves just selector 0. Repeats change nothing, since the bits are ORed.
std::optional<uint32_t> parseSelectors(std::string_view text)
{
    uint32_t mask = 1;  // every device answers selector 0
    while (!text.empty()) {
        const size_t comma = text.find(',');
        // Without a comma, substr takes the rest of the text. The limit of 6 keeps the shift below
        // inside the mask, and an empty item between two commas is refused.
        const auto selector = parseNumber(text.substr(0, comma), 6);
        if (!selector)
            return std::nullopt;
        mask |= 1u << *selector;
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return mask;
}

using Setter = std::function<bool(EmulatorOptions&, const std::string&)>;

// Makes a setter for a numeric member of EmulatorOptions. The limit must fit the member's type, as
// 0xFFFF does for the 16-bit identifiers, or the cast would drop high bits. A rejected value
// leaves the member as it was.
template <typename T>
Setter number(T EmulatorOptions::*field, uint32_t limit)
{
    return [field, limit](EmulatorOptions& o, const std::string& v) {
        const auto value = parseNumber(v, limit);
        if (value)
            o.*field = static_cast<T>(*value);
        return value.has_value();
    };
}

// The same for a Range inside the fault setup, with the syntax left to Range::parse.
Setter range(Range FaultSetup::*field)
{
    return [field](EmulatorOptions& o, const std::string& v) {
        const auto value = Range::parse(v);
        if (value)
            o.faults.*field = *value;
        return value.has_value();
    };
}

// Options that take a value. The table is built on the first call and then shared, so the setters
// hold no state of their own and work on the options passed to them. Each overwrites its target,
// so when an option is repeated the last one counts.
const std::map<std::string, Setter>& valueOptions()
{
    static const std::map<std::string, Setter> options = {
        {"--socket-dir", [](EmulatorOptions& o, const std::string& v) { o.socketFolder = v; return !v.empty(); }},
        {"--name", [](EmulatorOptions& o, const std::string& v) {
             o.name = v;
             // The name becomes a file name in the socket folder, so a slash or a dot entry, which
             // would lead to another place, is refused.
             return !v.empty() && v.find('/') == std::string::npos && v != "." && v != "..";
         }},
        {"--vendor-name", [](EmulatorOptions& o, const std::string& v) { o.printer.vendorName = v; return true; }},
        {"--product-name", [](EmulatorOptions& o, const std::string& v) { o.printer.productName = v; return true; }},
        {"--description", [](EmulatorOptions& o, const std::string& v) { o.description = v; return true; }},
        {"--serial", [](EmulatorOptions& o, const std::string& v) { o.printer.serial = v; return true; }},
        {"--vendor-id", number(&EmulatorOptions::vendorId, 0xFFFF)},
        {"--product-id", number(&EmulatorOptions::productId, 0xFFFF)},
        {"--selectors", [](EmulatorOptions& o, const std::string& v) {
             const auto mask = parseSelectors(v);
             if (mask)
                 o.selectorMask = *mask;
             return mask.has_value();
         }},
        {"--media", [](EmulatorOptions& o, const std::string& v) {
             // A code alone gets mode 0 by appending ":0", so "1220" and "1220:0" give the same
             // media. Both halves share the 16-bit limit, and the mode then has its own, tighter
             // check.
             const auto pair = v.find(':') == std::string::npos ? parsePair(v + ":0", 0xFFFF)
                                                                 : parsePair(v, 0xFFFF);
             if (!pair || pair->second > 7)
                 return false;
             o.printer.media = {static_cast<uint16_t>(pair->first), static_cast<uint8_t>(pair->second)};
             return true;
         }},
        {"--print-time", [](EmulatorOptions& o, const std::string& v) {
             // At most 3,600,000 ms, which is one hour.
             const auto ms = parseNumber(v, 3600000);
             if (ms)
                 o.printer.printTime = std::chrono::milliseconds(*ms);
             return ms.has_value();
         }},
        {"--output", [](EmulatorOptions& o, const std::string& v) { o.printer.outputFolder = v; return !v.empty(); }},
        {"--sense", [](EmulatorOptions& o, const std::string& v) {
             const auto pair = parsePair(v, 0xFF);
             if (pair)
                 o.faults.sense = Sense{static_cast<uint8_t>(pair->first), static_cast<uint8_t>(pair->second)};
             return pair.has_value();
         }},
        {"--sense-at", range(&FaultSetup::senseAt)},
        {"--bad-check", range(&FaultSetup::badCheck)},
        {"--no-reply", range(&FaultSetup::silent)},
        {"--disconnect-at", [](EmulatorOptions& o, const std::string& v) {
             const auto n = parseNumber(v, UINT32_MAX);
             if (n)
                 o.faults.disconnectAt = *n;
             // Commands are counted from 1, so 0 could never match one and is rejected.
             return n.has_value() && *n > 0;
         }},
        {"--slow", number(&EmulatorOptions::bytesPerSecond, UINT32_MAX)},
    };
    return options;
}

}  // namespace

std::optional<EmulatorOptions> parseOptions(const std::vector<std::string>& arguments,
                                            std::string& error)
{
    EmulatorOptions options;
    options.vendorId = MV820_USB_VENDOR_ID;
    options.productId = MV820_USB_PRODUCT_ID;
    // Remembered apart from the text, because an explicitly empty serial is allowed and must not
    // be replaced by the default.
    bool serialGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--verbose" || name == "-v") {
            options.verbose = true;
            continue;
        }
        std::optional<std::string> value;
        // Splits at the first equals sign, so the value may contain more of them. "--serial="
        // yields an empty value, which differs from no value: only the latter makes the parser
        // take the next argument.
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto option = valueOptions().find(name);
        if (option == valueOptions().end()) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // Moves the index past the value, so the loop does not read it as an option. It is
            // taken whatever it looks like, even with leading dashes.
            value = arguments[++i];
        }
        if (!option->second(options, *value)) {
            error = "bad value for " + name + ": " + *value;
            return std::nullopt;
        }
        serialGiven = serialGiven || name == "--serial";
    }
    // Has to wait until the loop is done, since --name may come after other options.
    if (!serialGiven)
        options.printer.serial = options.name;
    return options;
}

std::string usage()
{
    // The raw string ends at the first closing parenthesis followed by a double quote, so the text
    // must not contain that pair. Defaults are spelled out here and have to be changed together
    // with the initialisers they describe.
    return R"(Usage: mv820-emulator [options]

Emulates an MV-820 photo printer for hxlink: listens on a Unix socket, answers
the printer's command blocks, and saves each printed page as page-NNNN.bmp with
page-NNNN.json (settings, copies, colour steps, auto-setup parameters).

Device:
  --socket-dir DIR       folder of the socket (default: $HXLINK_DEVICE_DIR, else
                         $XDG_RUNTIME_DIR/mv820, else /tmp/mv820-<uid>)
  --name NAME            socket file name in that folder (default: mv820)
  --vendor-name TEXT     first device string, also in INQUIRY (default: Framewise)
  --product-name TEXT    second device string, also in INQUIRY (default: MV-820 emulator)
  --description TEXT     third device string (default: USB photo printer (emulated))
  --serial TEXT          fourth device string, naming this device (default: NAME)
  --vendor-id N          USB vendor identifier (default: the build's MV820_USB_VENDOR_ID)
  --product-id N         USB product identifier (default: the build's MV820_USB_PRODUCT_ID)
  --selectors LIST       enumeration selectors 1 to 6 it answers, as 1,3 (default: all;
                         every device answers selector 0)

Printer:
  --media CODE[:MODE]    loaded media: 1220 (default), 1220:3, 1086, or 0 for none
  --print-time MS        how long a print takes (default: 3000)
  --output DIR           folder for printed pages (default: ./mv820-pages)

Faults (N counts from 1 over all connections; RANGE is N, N- or N-M):
  --sense KEY:SUB        report these sense bytes, e.g. 0x80:0x10 (busy), 0x90:0,
                         0xB0:0x30 (error); the printer then prints nothing
  --sense-at RANGE       commands that report --sense (default: 1-)
  --bad-check RANGE      replies sent with a wrong check byte
  --no-reply RANGE       replies never sent
  --disconnect-at N      close the connection on receiving the Nth command
  --slow BYTES           move at most BYTES bytes per second over a session

  --verbose, -v          log one line per command to stderr
  --help, -h             show this text

Numbers may be decimal or 0x-prefixed hexadecimal. SIGTERM or SIGINT stops the
emulator and removes its socket.
)";
}

}  // namespace mv820emu
