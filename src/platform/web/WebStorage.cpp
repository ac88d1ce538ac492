#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "platform/io/Files.h"

namespace WebStorage {

void Start() { Files::SetChangeListener(&Sync); }

void Stop() { Files::SetChangeListener(nullptr); }

void Sync() {
    // The page's storage script (polygem-pre.js) owns the mount and the copying.
    EM_ASM({
        if (Module.polygemStorage) Module.polygemStorage.sync();
    });
}

}  // namespace WebStorage
