// Polygem asset generator: draws every sprite and synthesises every sound and music loop the
// game loads, deterministically, into OUTDIR/Sprites, OUTDIR/Sounds and OUTDIR/Music.
//
//   polygem_assetgen OUTDIR
//
// The application icons go to OUTDIR/Icons (they are not sprites the game loads).

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "AppIcons.h"
#include "Banners.h"
#include "BoardArt.h"
#include "Effects.h"
#include "Items.h"
#include "Jewels.h"
#include "Jobs.h"
#include "MenuArt.h"
#include "Music.h"
#include "Sounds.h"
#include "SpriteWriter.h"
#include "Text.h"
#include "UiArt.h"

namespace {

const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "assetgen: cannot create %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    std::string sprites = out + "/Sprites", sounds = out + "/Sounds", music = out + "/Music", icons = out + "/Icons";
    if (!MakeDir(out) || !MakeDir(sprites) || !MakeDir(sounds) || !MakeDir(music) || !MakeDir(icons)) return 1;

    Font font;
    if (!font.Load(FONT_PATH))
        std::fprintf(stderr, "assetgen: warning: font %s not found; banners are drawn without words\n", FONT_PATH);

    // Board art first: the background and the frame are the largest single sprites.
    SpriteWriter writer(sprites);
    AddBoardSprites(writer);
    AddJewelSprites(writer);
    AddEffectSprites(writer);
    AddItemSprites(writer);
    AddBannerSprites(writer, font);
    AddUiSprites(writer);
    AddMenuSprites(writer, font);

    // Longest jobs first (the music loops, then the board art at the head of the sprites), so
    // they are not left running alone at the end.
    std::vector<Job> jobs = MusicJobs(music);
    for (Job& j : writer.Jobs()) jobs.push_back(std::move(j));
    for (Job& j : SoundJobs(sounds)) jobs.push_back(std::move(j));
    for (Job& j : AppIconJobs(icons)) jobs.push_back(std::move(j));
    RunJobs(jobs);

    bool ok = writer.Finish() && Failures() == 0;
    std::printf("assetgen: %d sprites, %d sounds, 2 music loops, %d icons -> %s%s\n", writer.Count(), SoundCount(),
                AppIconCount(), out.c_str(),
                ok ? "" : " (with errors)");
    return ok ? 0 : 1;
}
