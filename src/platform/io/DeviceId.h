#pragma once
#include <optional>
#include <string>

/// A stable identifier of this device: 32 hexadecimal digits drawn at random on first start and
/// kept in "DeviceId.txt" in the persistent-data folder.
namespace DeviceId {

/// The identifier; made and stored when there is none, or when the stored one is unreadable.
std::string Get();
/// The stored identifier without making one; nullopt when none is stored or it is unreadable.
std::optional<std::string> Peek();

}  // namespace DeviceId
