/*
 * A fixed table pairs each file name with the function that makes its clip, and each row becomes
 * one job. Building the job list makes no sound: synthesis, encoding and writing happen when a job
 * runs.
 */
#include "Sounds.h"

#include "SoundLibrary.h"
#include "Ogg.h"

namespace {

using namespace sounds;

struct SoundDef {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; those
    // rows fix the arguments of makers that take parameters.
    Samples (*make)();
};

// Every effect name the game plays, and the clip made for it.
const SoundDef SOUNDS[] = {
    {"place0", Place},
    {"move_bad", MoveBad},
    {"JewelExplose1", [] { return JewelExplode(0); }},
    {"JewelExplose2", [] { return JewelExplode(1); }},
    {"JewelExplose3", [] { return JewelExplode(2); }},
    {"JewelExplose4", [] { return JewelExplode(3); }},
    {"JewelExplose5", [] { return JewelExplode(4); }},
    {"JewelExplose6", [] { return JewelExplode(5); }},
    {"sound_good", [] { return Praise({72, 76, 79}, 0.085f, 0.9f, 0.0f); }},
    {"sound_great", [] { return Praise({74, 78, 81, 86}, 0.08f, 1.1f, 0.15f); }},
    {"sound_amazing", [] { return Praise({76, 80, 83, 88, 92}, 0.075f, 1.3f, 0.25f); }},
    {"sound_exilent", [] { return Praise({77, 81, 84, 89, 93, 96}, 0.07f, 1.6f, 0.35f); }},
    {"erase", Erase},
    {"Down", Down},
    {"btn", Button},
    {"over", Over},
    {"Up", Up},
    {"score", Score},
    {"newbest", NewBest},
    {"dialog", Dialog},
    {"boomActive", BoomActive},
    {"boomBreak", BoomBreak},
    {"boomEat", BoomEat},
    {"RocketsFlight9db", RocketFlight},
    {"appear", Appear},
    {"ReliveCountdown", [] { return Tick(1800, 0.3f); }},
    {"Countdown", Countdown},
};

}  // namespace

std::vector<Job> SoundJobs(const std::string& dir) {
    std::vector<Job> jobs;
    for (const SoundDef& d : SOUNDS) {
        // The pointer refers to the static table, so it stays valid when the job runs after this
        // function has returned; `dir` is copied for the same reason.
        const SoundDef* def = &d;
        jobs.push_back([dir, def] {
            if (!WriteOggMono(dir + "/" + def->name + ".ogg", def->make(), ClipQuality::Effect)) ReportFailure();
        });
    }
    return jobs;
}

// Derived from the table, so it matches the number of jobs when rows are added or removed.
int SoundCount() { return int(sizeof SOUNDS / sizeof SOUNDS[0]); }
