#include "video/H264Units.h"

namespace vantelsor::h264units {
namespace {

struct Unit {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    int type() const { return begin[0] & 0x1F; }
};

// The next unit at or after `from`: it starts behind a 00 00 01 start code and ends
// where the next start code (or the data) begins. Zero bytes before a start code
// belong to the start code, not to the unit.
bool NextUnit(const uint8_t* from, const uint8_t* end, Unit* unit) {
    const auto startCodeAt = [end](const uint8_t* p) {
        return end - p >= 3 && p[0] == 0 && p[1] == 0 && p[2] == 1;
    };
    const uint8_t* p = from;
    while (p < end && !startCodeAt(p)) ++p;
    if (p == end) return false;
    unit->begin = p + 3;
    const uint8_t* q = unit->begin;
    while (q < end && !startCodeAt(q)) ++q;
    while (q > unit->begin && q[-1] == 0) --q;
    unit->end = q;
    return unit->begin < unit->end;
}

bool IsSlice(int type) {
    return type >= kNonIdrSlice && type <= kIdrSlice;
}

}  // namespace

bool IsKeyFrame(const uint8_t* data, size_t size) {
    if (data == nullptr) return false;
    const uint8_t* end = data + size;
    Unit unit;
    for (const uint8_t* p = data; NextUnit(p, end, &unit); p = unit.end) {
        if (IsSlice(unit.type())) return unit.type() == kIdrSlice;
    }
    return false;
}

std::vector<uint8_t> ParameterSets(const uint8_t* data, size_t size) {
    std::vector<uint8_t> sets;
    if (data == nullptr) return sets;
    const uint8_t* end = data + size;
    Unit unit;
    for (const uint8_t* p = data; NextUnit(p, end, &unit); p = unit.end) {
        if (IsSlice(unit.type())) break;  // parameter sets come before the picture's slices
        if (unit.type() != kSequenceParameterSet && unit.type() != kPictureParameterSet) continue;
        sets.insert(sets.end(), {0, 0, 0, 1});
        sets.insert(sets.end(), unit.begin, unit.end);
    }
    return sets;
}

}  // namespace vantelsor::h264units
