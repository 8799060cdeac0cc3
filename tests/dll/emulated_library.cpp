// The ovrin command's entry points for a build against the emulated DLL: its
// calls reach ovrin.dll's own machine code in the x86 emulator, so the
// command and its tests run through the real DLL where Wine cannot.
// OVRIN_DLL names the DLL; by default the one the mingw32 build made.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "../../host/library.h"
#include "emulated_dll.h"

namespace {

EmulatedDll dll;
// The emulator is one machine: the command's workers take turns in it.
std::mutex machine;

int32_t lockedExtender2(uintptr_t unused1, uintptr_t unused2, uintptr_t hostContext, int32_t functionNumber,
                        HostReturnCallback returnCallback, uintptr_t hostRecord, uintptr_t unused3, void* args,
                        int32_t argCount, HostValue* resultValue) {
    std::lock_guard<std::mutex> hold(machine);
    return emulatedExtender2(unused1, unused2, hostContext, functionNumber, returnCallback, hostRecord, unused3, args,
                             argCount, resultValue);
}

int32_t lockedExtenderQuery(int32_t queryCode, void* buffer, int32_t length) {
    std::lock_guard<std::mutex> hold(machine);
    return emulatedExtenderQuery(queryCode, buffer, length);
}

// A fault seen in the DLL (a write past a buffer, a wrong stack on return)
// ends the program with its own status, whatever the command answered.
void reportFaults() {
    std::vector<std::string> faults = dll.takeFaults();
    for (const std::string& fault : faults) std::fprintf(stderr, "ovrin: emulated ovrin.dll: %s\n", fault.c_str());
    if (!faults.empty()) std::_Exit(70);
}

}  // namespace

bool openLibrary(const char* dllPath, Library* library, std::string* error) {
    const char* path = dllPath ? dllPath : std::getenv("OVRIN_DLL");
    std::string file = path ? path : OVRIN_DEFAULT_DLL;
    if (EmulatedDll::current != &dll) {
        std::string why;
        if (!dll.load(file, EmulatorOptions(), why)) {
            *error = "cannot run " + file + " in the x86 emulator: " + why;
            return false;
        }
        EmulatedDll::current = &dll;
        std::atexit(reportFaults);
    }
    library->call = lockedExtender2;
    library->query = lockedExtenderQuery;
    return true;
}
