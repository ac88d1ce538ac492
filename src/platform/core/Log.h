#pragma once
#include <functional>
#include <string>
#include <string_view>

/// The platform log: diagnostic lines go to standard error, and to a sink a test may install.
namespace Log {

enum class Level { Info, Warning, Error };

/// Receives every line after it is written. Set by tests to capture what was logged.
using Sink = std::function<void(Level, std::string_view)>;

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);

/// Installs a sink (or removes it with an empty function); returns the previous one.
Sink SetSink(Sink sink);
/// When false, lines are not printed to standard error (the sink still sees them).
void SetEcho(bool echo);
/// The least level printed to standard error; Warning by default, so a player's console shows
/// only what went wrong. The sink sees every line whatever the level.
void SetEchoLevel(Level level);

}  // namespace Log
