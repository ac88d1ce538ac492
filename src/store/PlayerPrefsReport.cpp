#include "store/PlayerPrefsReport.h"

#include <cmath>
#include <type_traits>

#include "platform/core/Numbers.h"
#include "platform/io/DeviceId.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"
#include "store/PlayerPrefs.h"

std::string PlayerPrefsReport() {
    using Utilities::PlayerPrefs;
    const std::string folder = Paths::PersistentDataPath();
    const std::optional<std::string> deviceId = DeviceId::Peek();
    const PlayerPrefs::FileContent content =
        PlayerPrefs::ReadFiles(folder + "/" + PlayerPrefs::PLAIN_FILE_NAME, folder + "/" + PlayerPrefs::SECURE_FILE_NAME,
                               PlayerPrefs::MakeStoreKey(deviceId.value_or("")));

    // The table's keys are unique, so each entry is appended as it comes: a lookup by key in
    // the ordered object would make the report quadratic in the number of entries.
    Json::Value entries = Json::Value::object();
    auto& members = entries.get_ref<Json::Value::object_t&>();
    members.reserve(content.table.size());
    for (const auto& entry : content.table) {
        const auto& key = entry.first;
        const auto& value = entry.second;  // a plain name: older compilers cannot capture a binding
        Json::Value json = std::visit(
            [&value](const auto& v) -> Json::Value {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, PlayerPrefs::Unsupported>) {
                    return nullptr;
                } else if constexpr (std::is_floating_point_v<T>) {
                    // Through the stored text, so 0.1f shows as 0.1; JSON has no infinity or NaN.
                    const std::string text = PlayerPrefs::TextForm(value);
                    const double number = Numbers::ParseDouble(text).value_or(0.0);
                    return std::isfinite(v) ? Json::Value(number) : Json::Value(text);
                } else {
                    return v;
                }
            },
            value);
        members.Container::emplace_back(key, Json::Value{{"type", PlayerPrefs::TypeName(value)}, {"value", std::move(json)}});
    }
    Json::Value report = Json::Value::object();
    report["deviceId"] = deviceId ? Json::Value(*deviceId) : Json::Value(nullptr);
    report["encrypted"] = content.encrypted;
    report["entries"] = std::move(entries);
    return Json::Write(report);
}
