/*
 * Holds the one share sheet of the process and creates a recording one on demand. Set destroys the
 * previous sheet, so references from Get must not be kept across it.
 */
#include "platform/share/NativeShare.h"

#include "platform/share/RecordingShareSheet.h"

namespace {
std::unique_ptr<NativeShare>& Slot() {
    static std::unique_ptr<NativeShare> sheet;
    return sheet;
}
}  // namespace

NativeShare& NativeShare::Get() {
    auto& sheet = Slot();
    if (!sheet) sheet = std::make_unique<RecordingShareSheet>();
    return *sheet;
}

void NativeShare::Set(std::unique_ptr<NativeShare> sheet) { Slot() = std::move(sheet); }
