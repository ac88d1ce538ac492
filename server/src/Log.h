#pragma once
#include <string>
#include <string_view>

enum class LogLevel { Info, Warning, Error };

/// Writes one line "2027-01-04T17:30:00.123Z LEVEL text": Info to standard output, the others to
/// standard error. Lines from several threads never mix. `text` must be the server's own words;
/// anything from outside goes through EscapeForLog first.
void Log(LogLevel level, std::string_view text);

/// Outside text made safe for one log line: printable ASCII stays, a backslash and a double quote
/// are escaped, every other byte (control characters, NUL, line breaks, bytes of UTF-8 sequences)
/// is written \xHH. Nothing in it can start a new line or pass for the server's own words.
std::string EscapeForLog(std::string_view text);
