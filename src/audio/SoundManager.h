#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

/// Every sound effect is played by name and volume through here.
class SoundManager {
public:
    SoundManager() = delete;
    /// Position in the erase-sound sequence.
    inline static int indexSoundErase = 0;
    /// The erase-sound sequence, played in turn by PlayErase.
    inline static const std::array<std::string, 6> arrSoundErase = {
        "JewelExplose1", "JewelExplose2", "JewelExplose3", "JewelExplose4", "JewelExplose5", "JewelExplose6"};

    /// Plays the clip `name` once at `volume` (0..1) when sound effects are on.
    static void PlaySound(const std::string& name, float volume);
    /// A buzz of the device, felt with the sound: none while sound effects are off.
    static void Buzz(int milliseconds);
    /// A placed piece: "place0" at full volume, and a light buzz.
    static void PlayMove();
    /// The next clear sound of the sequence at 0.6 and a strong buzz, then advances the sequence.
    static void PlayErase();
    /// The next PlayErase plays "JewelExplose1".
    static void resetSoundErase();
    /// The whole board cleared at once: "erase".
    static void PlayRestartGame();
    /// A rocket fires: "RocketsFlight9db".
    static void PlayRocketFight();

    /// One effect that was played.
    struct Played {
        std::string name;
        float volume;
        double time;  ///< Real seconds since start.
    };
    /// The effects played since the last call (the state dump reads them), at most the last
    /// PLAYED_KEPT of them.
    static std::vector<Played> TakePlayed();
    static constexpr size_t PLAYED_KEPT = 1024;
};
