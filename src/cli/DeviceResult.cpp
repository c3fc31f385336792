/*
 * Turns the results of a many-device run into text: a fixed-width table, one JSON line per device,
 * and a closing summary. RowText squeezes a device's output or messages into one line through
 * OneLine, and both Table and JsonLine build on that. Table sizes its value column with
 * DisplayWidth so that wide characters still line up. Summary counts the outcomes and groups the
 * failures by exit code through an ordered map. None of these functions keep state between calls.
 */
#include "cli/DeviceResult.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "cli/CtlOptions.h"
#include "cli/JsonOutput.h"
#include "net/AddressText.h"

namespace vantelsor::ctl {
namespace {

// One line: blanks squeezed, lines joined.
std::string OneLine(const std::string& text) {
    std::string line;
    std::istringstream lines(text);
    std::string part;
    // Each line is split again into words with >>, so tabs and runs of spaces become single spaces
    // and blank lines are dropped; for example "a  b\n\n c\n" becomes "a b; c".
    while (std::getline(lines, part)) {
        std::istringstream words(part);
        std::string word, squeezed;
        while (words >> word) squeezed += (squeezed.empty() ? "" : " ") + word;
        if (squeezed.empty()) continue;
        line += (line.empty() ? "" : "; ") + squeezed;
    }
    return line;
}

std::string Dump(const JsonObject& o) {
    return JsonText(o) + "\n";
}

// Columns on a terminal: East Asian characters take two.
size_t DisplayWidth(const std::string& text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes (10xxxxxx) add nothing, so each character is counted once, by
        // its lead byte.
        if ((byte & 0xC0) == 0x80) continue;           // a continuation byte
        // Lead bytes 0xE3 to 0xEF start three-byte sequences and count as two columns; all other
        // characters, four-byte ones included, count as one. "日本" is 6 bytes and 4 columns.
        width += byte >= 0xE3 && byte < 0xF0 ? 2 : 1;  // U+3000 to U+FFFF
    }
    return width;
}

// The words of the summary, in exit-code order.
const char* FailureWord(int exit) {
    // Any exit code not listed here falls to the generic phrase.
    switch (exit) {
        case kExitTimeout:
            return "no reply in time";
        case kExitConnectFailed:
            return "connection failed";
        case kExitVersionMismatch:
            return "version mismatch";
        default:
            return "refused or failed";
    }
}

}  // namespace

const char* ResultWord(const DeviceResult& r) {
    // ran is checked first: a left-out device also carries kExitFailed from the runner, and it
    // must read "not run" rather than "failed".
    if (!r.ran) return "not run";
    switch (r.exit) {
        case kExitOk:
            return "ok";
        case kExitTimeout:
            return "timeout";
        case kExitConnectFailed:
            return "no connection";
        case kExitVersionMismatch:
            return "version";
        default:
            return "failed";
    }
}

std::string RowText(const DeviceResult& r) {
    return OneLine(r.ok() ? r.out : r.err);
}

std::string Table(const std::vector<DeviceResult>& results) {
    // Starts at 5, the width of the "value" header, so the header always fits its column.
    size_t width = 5;
    for (const DeviceResult& r : results) width = std::max(width, DisplayWidth(RowText(r)));
    // Rows wider than 60 are not cut; they push the time column right on their own row only.
    width = std::min<size_t>(width, 60);
    std::string table;
    char line[160];
    // %-*s takes the column width as an int argument.
    std::snprintf(line, sizeof line, "%-15s  %-13s  %-*s  %s\n", "address", "result",
                  static_cast<int>(width), "value", "time");
    table += line;
    for (const DeviceResult& r : results) {
        const std::string text = RowText(r);
        std::snprintf(line, sizeof line, "%-15s  %-13s  ", AddressText(r.address).c_str(),
                      ResultWord(r));
        // printf pads by bytes, so the padding is counted in display columns instead. The min
        // keeps a text wider than the cap from wrapping the subtraction around. For example, width
        // 20 and text of 8 columns gives 12 spaces.
        table += line + text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
        std::snprintf(line, sizeof line, "  %.0f ms\n", r.ms);
        table += line;
    }
    return table;
}

std::string JsonLine(const DeviceResult& r, bool readsJson) {
    JsonObject o = {{"address", AddressText(r.address)}, {"ok", r.ok()}, {"exit", r.exit}};
    // The time is truncated to whole milliseconds.
    o["time_ms"] = static_cast<int64_t>(r.ms);
    if (!r.ok()) {
        o["error"] = OneLine(r.err);
        return Dump(o);
    }
    // With exceptions off, bad JSON gives a discarded value, so a read whose output is not JSON
    // falls back to the "output" field.
    JsonObject values = readsJson ? JsonObject::parse(r.out, nullptr, false) : JsonObject();
    if (readsJson && !values.is_discarded()) {
        o["values"] = std::move(values);
    } else {
        o["output"] = OneLine(r.out);
    }
    return Dump(o);
}

std::string Summary(const std::vector<DeviceResult>& results, double seconds) {
    size_t ok = 0, notRun = 0;
    std::map<int, size_t> failures;
    for (const DeviceResult& r : results) {
        if (r.ok()) ++ok;
        if (!r.ran) ++notRun;
        // Failures are counted per exit code; the map keeps the codes ascending, so the detail
        // follows exit-code order.
        if (r.ran && !r.ok()) ++failures[r.exit];
    }
    std::string text = std::to_string(results.size()) + " devices: " + std::to_string(ok) + " ok";
    std::string detail;
    for (const auto& [exit, n] : failures) {
        detail += (detail.empty() ? "" : ", ") + std::to_string(n) + " " + FailureWord(exit);
    }
    // ok requires ran, so ok and notRun never overlap. With 64 devices, 61 ok and none left out,
    // this gives 3 failed.
    const size_t failed = results.size() - ok - notRun;
    if (failed) text += ", " + std::to_string(failed) + " failed (" + detail + ")";
    if (notRun) text += ", " + std::to_string(notRun) + " not run after a failed wave";
    char time[32];
    std::snprintf(time, sizeof time, " in %.1f s\n", seconds);
    return text + time;
}

}  // namespace vantelsor::ctl
