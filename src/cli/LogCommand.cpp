// log and log clear.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "admin/LogRecordText.h"
#include "admin/UserLog.h"
#include "cli/AdminCommandSupport.h"
#include "cli/CommandRuns.h"
#include "res/Strings.h"

namespace vantelsor::ctl {
namespace {

// Fields without a comma, quote or newline are written bare. Any other field is quoted with each
// quote doubled, so a"b,c becomes "a""b,c".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char ch : s) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return out + "\"";
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", ch);
            out += e;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

void Print(const CommandContext& x, const std::vector<login::LoginRecord>& records,
           const std::string& format) {
    // JSON output is one array. Every record but the first is preceded by a comma, and each record
    // is on its own indented line.
    if (format == "json") std::fprintf(x.out, "[");
    if (format == "csv") std::fprintf(x.out, "time,address,user,event\n");
    bool first = true;
    for (const login::LoginRecord& r : records) {
        const LogRow row = FormatLogRecord(r);
        if (format == "csv") {
            // Only the user name goes through CsvField; the other fields are written as they are.
            std::fprintf(x.out, "%s,%s,%s,%s\n", row.time.c_str(), row.address.c_str(),
                         CsvField(row.user).c_str(), row.event.c_str());
        } else if (format == "json") {
            std::fprintf(
                x.out, "%s\n  {\"time\": %s, \"address\": %s, \"user\": %s, \"event\": %s}",
                first ? "" : ",", JsonString(row.time).c_str(), JsonString(row.address).c_str(),
                JsonString(row.user).c_str(), JsonString(row.event).c_str());
        } else {
            std::fprintf(x.out, "%s  %-15s  %-16s  %s\n", row.time.c_str(), row.address.c_str(),
                         row.user.c_str(), row.event.c_str());
        }
        first = false;
    }
    // The closing newline before ] is written only when there were records, so an empty log prints
    // "[]".
    if (format == "json") std::fprintf(x.out, "%s]\n", records.empty() ? "" : "\n");
}

// The question of the clear, answered on standard input.
bool Confirmed() {
    // The question goes to stderr so that standard output keeps only results.
    std::fprintf(stderr, "%s [y/N] ", res::kClearLogQuestion.text());
    std::string answer;
    // End of input or a read error counts as no.
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

}  // namespace

int RunLog(const Invocation& c, const CommandContext& x) {
    UserLog log(x.session, x.timing);
    if (c.action == "clear") {
        // --yes skips the question.
        if (!c.yes && !Confirmed()) {
            PrintError(x.err, "the log was not cleared");
            return kExitFailed;
        }
        const AdminOutcome o = log.Clear();
        if (o == AdminOutcome::kOk) std::fprintf(x.out, "log cleared\n");
        return ReportOutcome(x.err, o, res::kClearLogFailed);
    }
    std::vector<login::LoginRecord> records;
    const AdminOutcome o = log.Query(&records);
    // This outcome is checked before ReportOutcome so it gets its own message.
    if (o == AdminOutcome::kLogTooLong) {
        PrintError(x.err, res::kLogTooLong.text());
        return kExitFailed;
    }
    if (int r = ReportOutcome(x.err, o)) return r;
    Print(x, records, c.format);
    return kExitOk;
}

}  // namespace vantelsor::ctl
