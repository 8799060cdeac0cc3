#include "module.h"

namespace {
// Set by the start routine when the DLL loads, before any call.
HINSTANCE theModule = nullptr;
}

HINSTANCE moduleHandle() { return theModule; }
// Each thread the host starts notifies the start routine again, with the
// same handle, while other threads may be in a call: only a change is
// written, so those calls read a value that no one writes.
void setModuleHandle(HINSTANCE module) {
    if (theModule != module) theModule = module;
}
