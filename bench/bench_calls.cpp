#include "bench_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const BenchFunction kBenchFunctions[] = {
    {"floor", 0, 0x0, 0, ""},
    {"host", -1, 0x0, 0, ""},
#define OV_FUNCTION(number, name, ID, paramTypes, paramCount, benchIntegers) \
    {#name, number, paramTypes, paramCount, benchIntegers},
#include "../extender/functions.def"
#undef OV_FUNCTION
};
const size_t kBenchFunctionCount = sizeof kBenchFunctions / sizeof kBenchFunctions[0];

namespace {

char copied[512];  // the host's copy of the last string result
uint32_t checksum = 0;

// Copies the result out as the host's strcpy does, byte by byte up to its
// NUL (a string result is valid only while the callback runs).
int32_t OV_STDCALL copyResult(int32_t flag, uintptr_t, uintptr_t, HostValue* value) {
    if (value->type == TYPE_STRING) {
        const char* from = value->stringValue;
        size_t length = 0;
        while (length < sizeof copied - 1 && (copied[length] = from[length]) != '\0') ++length;
        copied[length] = '\0';
        checksum += static_cast<uint32_t>(length) + static_cast<unsigned char>(copied[0]);
    } else {
        checksum += static_cast<uint32_t>(value->intValue);
    }
    return flag;
}

// A fresh host-owned copy of an argument string, as the host makes one per
// call: the name's whole cell, 16 bytes a step, so its text and NUL arrive
// with the zeros after them. `buffer` holds 256 bytes, every cell fits.
void copyInto(char* buffer, const char* cell, uint32_t steps) {
    for (uint32_t k = 0; k < steps; ++k) std::memcpy(buffer + 16 * k, cell + 16 * k, 16);
}

// Not a constant, so that the host's own pass calls the callback as the
// library does instead of having it inlined.
HostReturnCallback volatile hostCallback = copyResult;

}  // namespace

HostNames holdNames(const std::vector<std::string>& names) {
    HostNames held;
    for (const std::string& name : names) {
        uint32_t steps = static_cast<uint32_t>(name.size() / 16 + 1);
        held.start.push_back(static_cast<uint32_t>(held.cells.size()));
        held.steps.push_back(steps);
        held.cells.insert(held.cells.end(), name.begin(), name.end());
        held.cells.resize(held.start.back() + 16 * steps, '\0');
    }
    return held;
}

uint32_t runBenchPass(Extender2Entry entry, const BenchFunction& function, const HostNames& names) {
    char first[256], second[256];
    HostValue args[3] = {};
    HostValue result{};
    checksum = 0;
    // Strings in turn get the name and the next; integers the listed ones.
    int32_t slot[3] = {-1, -1, -1}, integers[3] = {0, 0, 0}, strings = 0;
    const char* listed = function.integers;
    for (int32_t k = 0; k < function.paramCount && k < 3; ++k) {
        if ((function.paramTypes >> (4 * k)) & 0xF) {
            slot[k] = strings++;
        } else {
            char* end = nullptr;
            integers[k] = static_cast<int32_t>(std::strtol(listed, &end, 10));
            listed = end;
        }
    }
    // Held in locals: the stores into the argument buffers could otherwise
    // be taken to change them, and each would be read again on every call.
    const size_t count = names.size();
    const char* cells = names.cells.data();
    const uint32_t* start = names.start.data();
    const uint32_t* steps = names.steps.data();
    const int32_t number = function.number, paramCount = function.paramCount;
    for (size_t i = 0; i < count; ++i) {
        const size_t next = i + 1 < count ? i + 1 : 0;
        if (number == kHostOnly) {
            // The host's side of a call and nothing else: the copy of the
            // argument, its typed value, and the callback (reached through a
            // pointer, as the library reaches it) copying a result as long
            // as the name. What a call costs beyond this is the library's.
            args[0].type = TYPE_STRING;
            args[0].stringValue = first;
            copyInto(first, cells + start[i], steps[i]);
            result.type = TYPE_STRING;
            result.stringValue = args[0].stringValue;
            hostCallback(0, 0, 0, &result);
            continue;
        }
        if (number == 0) {
            // The floor: the copy, one strlen and one upper-case pass.
            copyInto(first, cells + start[i], steps[i]);
            size_t length = std::strlen(first);
            for (size_t k = 0; k < length; ++k)
                if (first[k] >= 'a' && first[k] <= 'z') first[k] = static_cast<char>(first[k] - 32);
            checksum += static_cast<unsigned char>(first[0]) + static_cast<uint32_t>(length);
            continue;
        }
        // Each argument record is filled in place, its type and its value,
        // as a host fills the array it passes.
        for (int32_t k = 0; k < paramCount; ++k) {
            if (slot[k] < 0) {
                args[k].type = TYPE_INTEGER;
                args[k].intValue = integers[k];
            } else {
                const size_t which = slot[k] == 0 ? i : next;
                char* buffer = slot[k] == 0 ? first : second;
                copyInto(buffer, cells + start[which], steps[which]);
                args[k].type = TYPE_STRING;
                args[k].stringValue = buffer;
            }
        }
        entry(0, 0, 0, number, copyResult, 0, 0, args, paramCount, &result);
    }
    return checksum;
}
