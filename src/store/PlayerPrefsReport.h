#pragma once
#include <string>

/// The preference files of the persistent-data folder as pretty JSON, for --print-prefs:
/// {"deviceId": …, "encrypted": bool, "entries": {KEY: {"type": "System.Int32", "value": 2480}, …}}.
/// Values are JSON strings, numbers or booleans, null for a key read under an unknown type;
/// deviceId is null when none is stored. Reads the enciphered variant too and changes nothing
/// on disk: no identifier is made, no damaged file is moved aside.
std::string PlayerPrefsReport();
