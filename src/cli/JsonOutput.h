// The --json output of vantelsorctl's reads: one JSON object on one line of
// standard output, its fields in the order they were set.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vantelsor::ctl {

using JsonObject = nlohmann::ordered_json;

// Text from the device (names, versions) may be any bytes: a sequence that is
// not UTF-8 is printed as U+FFFD instead of failing the whole output.
inline std::string JsonText(const JsonObject& object) {
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline void PrintJson(std::FILE* out, const JsonObject& object) {
    std::fprintf(out, "%s\n", JsonText(object).c_str());
}

}  // namespace vantelsor::ctl
