#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "platform/io/Files.h"

namespace WebStorage {

void Start() { Files::SetChangeListener(&Store); }

void Stop() { Files::SetChangeListener(nullptr); }

void Store(const std::string& path) {
    // The page's storage script (polygem-pre.js) owns the mount and the writing.
    EM_ASM({
        if (Module.polygemStorage) Module.polygemStorage.store(UTF8ToString($0));
    }, path.c_str());
}

}  // namespace WebStorage
