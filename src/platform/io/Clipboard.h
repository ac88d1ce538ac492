#pragma once
#include <string>

/// The system clipboard.
namespace Clipboard {
/// Puts text on the clipboard; false (logged) when there is no clipboard to reach.
bool SetText(const std::string& text);
}  // namespace Clipboard
