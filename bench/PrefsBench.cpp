// The preference store: loading the file and a Flush, with the game's usual keys and a 5 KB
// saved game, in a fresh data folder under the system temporary folder. Argument 0 is the
// plain file, 1 the enciphered one. A Flush includes the two syncs that make it crash-safe.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "store/PlayerPrefs.h"
#include "store/PlayerPrefsReport.h"

namespace {

using Utilities::PlayerPrefs;

/// 5 KB of saved game in the shape the game writes.
std::string SavedGame() {
    std::string text = "{\n  \"score\": 2480,\n  \"cells\": [";
    for (int i = 0; text.size() < 5 * 1024 - 8; ++i) {
        text += "\n    {\"x\": " + std::to_string(i / 10) + ", \"y\": " + std::to_string(i % 10) + ", \"s\": 1, \"c\": 3},";
    }
    return text + "\n  ]\n}";
}

/// A temporary data folder whose preference file holds the game's keys; removed afterwards.
class BenchFolder {
public:
    explicit BenchFolder(bool enciphered) {
        std::string pattern = (std::filesystem::temp_directory_path() / "polygem-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        Paths::SetPersistentDataPath(path);
        PlayerPrefs::ResetForTests();
        PlayerPrefs::SetInt("DodedIrovuzidedo3d_key_sound", 1);
        PlayerPrefs::SetInt("DodedIrovuzidedo3d_key_music", 1);
        PlayerPrefs::SetInt("DodedIrovuzidedo_tessel_help", 4);
        PlayerPrefs::SetBool("DodedIrovuzidedo_tip_boomb", true);
        PlayerPrefs::SetBool("DodedIrovuzidedo_tip_time", true);
        for (const char* key : {"BEST0808", "BEST0808R", "BEST", "BEST0808B"}) PlayerPrefs::SetInt(key, 2480);
        PlayerPrefs::SetString("MapData", SavedGame());
        PlayerPrefs::EnableEncryption(enciphered);
        PlayerPrefs::Flush();
    }
    ~BenchFolder() {
        PlayerPrefs::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

void BM_PrefsLoad(benchmark::State& state) {
    BenchFolder folder(state.range(0) != 0);
    for (auto _ : state) {
        PlayerPrefs::ResetForTests();
        benchmark::DoNotOptimize(PlayerPrefs::HasKey("MapData"));
    }
    state.SetLabel(std::to_string(SavedGame().size()) + " B saved game");
}
BENCHMARK(BM_PrefsLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PrefsFlush(benchmark::State& state) {
    BenchFolder folder(state.range(0) != 0);
    int best = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("BEST", ++best);
        PlayerPrefs::Flush();
    }
}
BENCHMARK(BM_PrefsFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Loading a preference file of many entries (a damaged or hostile one): each key is found
/// through the index, so the cost grows with the file, not with its square.
void BM_PrefsLoadManyEntries(benchmark::State& state) {
    BenchFolder folder(false);
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += "key" + std::to_string(i) + " : " + std::to_string(i) + " : System.Int32 ; ";
    text += "BEST : 2480 : System.Int32";
    Files::WriteAtomic(folder.path + "/PlayerPrefs.txt", text);
    for (auto _ : state) {
        PlayerPrefs::ResetForTests();
        benchmark::DoNotOptimize(PlayerPrefs::GetInt("BEST"));
    }
    state.SetLabel(std::to_string(text.size() / 1024) + " KB");
}
BENCHMARK(BM_PrefsLoadManyEntries)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

/// The inspection report of `--print-prefs` over a file of many entries: each entry is appended
/// once, so it costs about as much as loading the file.
void BM_PrefsReportManyEntries(benchmark::State& state) {
    BenchFolder folder(false);
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += "key" + std::to_string(i) + " : " + std::to_string(i) + " : System.Int32 ; ";
    text += "BEST : 2480 : System.Int32";
    Files::WriteAtomic(folder.path + "/PlayerPrefs.txt", text);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefsReport().size());
    state.SetLabel(std::to_string(text.size() / 1024) + " KB");
}
BENCHMARK(BM_PrefsReportManyEntries)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
