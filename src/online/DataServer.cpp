#include "online/DataServer.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "board/Data.h"
#include "online/LeaderBoardData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateDump.h"
#include "platform/render/UI.h"
#include "platform/crypto/Crypto.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/DeviceId.h"
#include "platform/net/Http.h"
#include "play/Manager.h"
#include "screens/HiScore.h"
#include "screens/LeaderBoard.h"
#include "store/PlayerPrefs.h"

DataServer* DataServer::instance = nullptr;
std::string DataServer::SERVER;
std::string DataServer::key;

struct DataServer::Visit {
    int idAction = 0;
    /// The leaderboard opened for this request and its visit number; a reply for a closed visit,
    /// or for a screen of a scene that has been left, fills nothing.
    Ref<LeaderBoard> board;
    int visit = 0;
    /// The best-score key of the mode whose best was submitted, and that mode.
    std::string bestKey;
    int mode = 0;
};

namespace {
/// Marks the value of the `hash` parameter in logged addresses.
const char* const HIDDEN = "********";

// An active object under an inactive parent counts as not shown, and so does null.
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

std::string TextOf(const Text* t) { return t ? t->text : ""; }

/// The leaderboard of the loaded scene and the globals it uses, for scripts and tests.
nlohmann::ordered_json LeaderBoardSection() {
    nlohmann::ordered_json out;
    // Looked up on each call, since the screen changes with the scene. Without one its fields come
    // out false or empty, while the globals are still reported.
    const LeaderBoard* board = LeaderBoard::instance;
    const bool shade = board && board->imageShadow && board->imageShadow->gameObject().activeInHierarchy();
    out["open"] = shade;
    out["loading"] = board && Shown(board->loadingObject);
    out["notice"] = board && Shown(board->noti);
    out["panel"] = board && Shown(board->Frame);
    out["rename"] = board && board->inputField && Shown(&board->inputField->gameObject());
    out["input"] = board && board->inputField ? board->inputField->text() : "";
    out["okInteractable"] = board && board->okRename && board->okRename->interactable;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (board)
        for (const HiScore* row : board->hiScores)
            if (row && row->gameObject().activeInHierarchy())
                rows.push_back({{"rank", TextOf(row->txtStt)},
                                {"name", TextOf(row->txtName)},
                                {"score", TextOf(row->txtScore)},
                                {"idplayer", row->idplayer}});
    out["rows"] = rows;
    std::string title;
    if (board && board->title && board->title->sprite) title = board->title->sprite->name;
    out["title"] = title;
    out["countView"] = Data::countView;
    out["activeProtectDatabase"] = board && board->activeProtectDatabase;
    out["namePlayer"] = Data::namePlayer;
    out["hasChangednamePlayer"] = Data::hasChangednamePlayer;
    out["requests"] = DataServer::instance ? DataServer::instance->InFlight() : 0;
    out["lastAddress"] = DataServer::instance ? DataServer::instance->LastAddress() : "";
    return out;
}
}  // namespace

DataServer* DataServer::Create() {
    // Stands before the early return, so the section is registered even when the server object
    // already exists.
    StateDump::Register("leaderboard", &LeaderBoardSection);
    if (instance) return instance;
    GameObject* object = GameObject::Create("DataServer");
    return object->AddComponent<DataServer>();
}

void DataServer::Awake() {
    if (!ClaimSingleInstance(instance, this)) return;
    // The object outlives the scene, while a leaderboard may not; this is why a Visit holds a Ref
    // to its board.
    SceneManager::DontDestroyOnLoad(&gameObject());
    LoadSettings();
}

DataServer::~DataServer() { ReleaseSingleInstance(instance, this); }

void DataServer::LoadSettings() {
    SERVER = BuildSettings::GetString("server.baseUrl", "");
    key = BuildSettings::GetString("server.key", "");
    Http::SetCaFile(BuildSettings::GetString("server.caFile", ""));
    if (SERVER.empty()) {
        Log::Warning("DataServer: no score server address is set (server.baseUrl); the leaderboard cannot load");
    } else if (!IsSecureAddress(SERVER)) {
        Log::Error("DataServer: the score server address (server.baseUrl) is not an https:// address; "
                   "no request is sent to it, the leaderboard shows \"No connection\"");
    } else if (SERVER.back() != '/') {
        SERVER += '/';  // the paths are relative to the base address
    }
    bool hex = key.size() == 32;
    for (char c : key) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!hex) Log::Warning("DataServer: the signing key (server.key) is not 32 hexadecimal digits; the server will refuse it");
}

std::string DataServer::Md5Sum(const std::string& strToEncrypt) { return Crypto::Md5Hex(strToEncrypt); }

namespace {
std::string ModeParameter(int mode) { return mode > 0 ? "&mode=" + std::to_string(mode) : ""; }
}  // namespace

std::string DataServer::AddColUrl(const std::string& deviceId, int score, const std::string& playerName, int mode) {
    const std::string digits = std::to_string(score);
    return SERVER + "addcol?device_id=" + Http::Escape(deviceId) + "&score=" + digits +
           "&player_name=" + Http::Escape(playerName) + "&hash=" + Md5Sum(deviceId + digits + playerName + key) +
           ModeParameter(mode);
}

std::string DataServer::UpdateNameUrl(const std::string& deviceId, const std::string& playerName, int mode) {
    return SERVER + "updatename?device_id=" + Http::Escape(deviceId) + "&player_name=" + Http::Escape(playerName) +
           "&hash=" + Md5Sum(deviceId + playerName + key) + ModeParameter(mode);
}

bool DataServer::IsSecureAddress(const std::string& base) {
    // The scheme is compared without regard to case, as URLs define it.
    static constexpr std::string_view SCHEME = "https://";
    if (base.size() <= SCHEME.size()) return false;
    for (size_t i = 0; i < SCHEME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(base[i])) != SCHEME[i]) return false;
    return true;
}

std::string DataServer::Masked(const std::string& url) {
    const size_t query = url.find('?');
    if (query == std::string::npos) return url;
    std::string out = url;
    // `at` stands on the '?' or '&' before a parameter. In "u?a=1&hash=xyz" it is 1, where "a=1"
    // does not match, then 5; the value starts at 11 and is replaced up to the end. The search
    // goes on after a match, so a later `hash` is masked too.
    for (size_t at = query; at != std::string::npos && at < out.size(); at = out.find('&', at + 1)) {
        if (out.compare(at + 1, 5, "hash=") != 0) continue;
        const size_t value = at + 6;
        const size_t end = out.find('&', value);
        out.replace(value, (end == std::string::npos ? out.size() : end) - value, HIDDEN);
    }
    return out;
}

void DataServer::Request(int idAction) {
    Visit visit;
    visit.idAction = idAction;
    visit.bestKey = Data::KEY_BEST_SCORE;
    visit.mode = Data::idTypeGame;
    if (idAction == 2 && LeaderBoard::instance) {
        LeaderBoard* board = LeaderBoard::instance;
        board->Show();
        visit.board = board;
        visit.visit = board->visit;
    }
    // The form without a default: reading must not add the key.
    const int best = Utilities::PlayerPrefs::GetInt(visit.bestKey);
    if (!IsSecureAddress(SERVER)) {
        // The signed request never goes out in the clear: the screen shows its notice at once.
        Log::Warning("DataServer: no score request sent: the server address is not https://");
        Failure(visit);
        return;
    }
    const std::string url = AddColUrl(DeviceId::Get(), best, Data::namePlayer, visit.mode);
    ++inFlight;
    Ref<DataServer> self(this);
    Http::Get(url, [self, visit, url](const HttpResponse& response) {
        if (DataServer* server = self.Get()) server->Finish(visit, response, url);
    });
}

void DataServer::Finish(const Visit& visit, const HttpResponse& response, const std::string& url) {
    --inFlight;
    if (response.ok)
        Success(visit, response.text);
    else
        Failure(visit);
    // The masked form is the one kept and logged; the full address carries the hash.
    lastAddress = Masked(url);
    Log::Info("hhh url " + lastAddress);
}

void DataServer::Failure(const Visit& visit) {
    // A plain submission fails silently, as no screen is waiting for it.
    if (visit.idAction != 2) return;
    LeaderBoard* board = visit.board.Get();
    // Without this check a late failure could put the notice on a leaderboard that was closed or
    // opened again since.
    if (!board || !board->IsWaiting(visit.visit)) return;
    board->SetActiveLoading(false);
    board->SetActiveNoti(true);
}

void DataServer::RequestSuccess(const std::string& reply, int idAction) {
    Visit visit;
    visit.idAction = idAction;
    visit.bestKey = Data::KEY_BEST_SCORE;
    visit.mode = Data::idTypeGame;
    if (LeaderBoard* board = LeaderBoard::instance) {
        visit.board = board;
        visit.visit = board->visit;
    }
    Success(visit, reply);
}

void DataServer::Success(const Visit& visit, const std::string& reply) {
    text = reply;
    const std::optional<LeaderBoardData> data = LeaderBoardData::Read(reply);
    if (!data) {
        // Not the record: the screen shows the no-connection notice instead of loading forever.
        Failure(visit);
        return;
    }
    // A best is adopted only from a reply about the mode that was submitted: a server that
    // keeps one board for every mode (no "mode" in its reply) would hand one mode's best to another.
    const int localBest = Utilities::PlayerPrefs::GetInt(visit.bestKey);
    const bool sameMode = data->mode && *data->mode == visit.mode;
    if (!sameMode)
        Log::Info("DataServer: the reply is not about mode " + std::to_string(visit.mode) + "; its best is not adopted");
    if (sameMode && localBest < data->score) {
        // The live game shows the server's best only when it is the mode that was submitted.
        if (Manager::instance && Data::KEY_BEST_SCORE == visit.bestKey) Manager::instance->SynchronizedBestScore(data->score);
        Utilities::PlayerPrefs::SetInt(visit.bestKey, data->score);
        Utilities::PlayerPrefs::Flush();
    }
    if (visit.idAction != 2) return;
    LeaderBoard* board = visit.board.Get();
    if (!board || !board->IsWaiting(visit.visit)) return;
    // The own row shows this mode's best: the server's when the reply is about this mode.
    const int shownBest = sameMode ? data->score : Utilities::PlayerPrefs::GetInt(visit.bestKey);
    board->SetData(data->pre_player, shownBest, data->current_position, data->avt, data->idplayer);
}

void DataServer::RequestUpdateName() {
    const bool changed = Data::hasChangednamePlayer;
    Data::hasChangednamePlayer = false;
    if (!changed) return;
    if (!IsSecureAddress(SERVER)) {
        Log::Warning("DataServer: no name update sent: the server address is not https://");
        return;
    }
    Http::Get(UpdateNameUrl(DeviceId::Get(), Data::namePlayer, Data::idTypeGame), {});
}
