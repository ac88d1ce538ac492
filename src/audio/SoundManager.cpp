/*
 * Plays one-shot effects through players taken from PoolsSound and keeps a bounded record of them
 * for TakePlayed. The named effects go through PlaySound, which does nothing while sound is off or
 * when the pool, clip or player is missing.
 */
#include "audio/SoundManager.h"

#include "audio/PoolsSound.h"
#include "audio/Sound.h"
#include "board/Data.h"
#include "platform/core/BoundedLog.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"


namespace {
/// Read (and emptied) by each state dump; a run that never dumps keeps only the latest.
BoundedLog<SoundManager::Played> played{SoundManager::PLAYED_KEPT};
}  // namespace

std::vector<SoundManager::Played> SoundManager::TakePlayed() { return played.Take(); }

void SoundManager::PlaySound(const std::string& name, float volume) {
    if (Data::isSound != 1) return;
    PoolsSound* pool = PoolsSound::instance;
    if (!pool) return;
    const auto clip = pool->FindClip(name);
    if (!clip) return;  // logged once by the pool
    Sound* player = pool->GetObjectForType("", false, true);
    if (!player) return;
    player->PlaySound(clip, volume, false);
    // Reached only after a player was started, so muted or missing effects leave no record.
    played.Push({name, volume, Time::realtimeSinceStartup()});
}

void SoundManager::Buzz(int milliseconds) {
    if (Data::isSound == 1) Haptics::Vibrate(milliseconds);
}

void SoundManager::PlayMove() {
    PlaySound("place0", 1);
    Buzz(Haptics::TAP_MS);
}

void SoundManager::PlayErase() {
    const std::string& name = arrSoundErase[static_cast<size_t>(indexSoundErase)];
    PlaySound(name, 0.6f);
    Buzz(Haptics::STRONG_MS);
    Log::Info("hhh PlayErase nameSound " + name);
    // The sequence moves on even while sound is off. Index 5 picks the sixth name, becomes 6,
    // reaches the size and wraps to 0.
    indexSoundErase += 1;
    if (indexSoundErase >= static_cast<int>(arrSoundErase.size())) indexSoundErase = 0;
}

void SoundManager::resetSoundErase() { indexSoundErase = 0; }

void SoundManager::PlayRestartGame() { PlaySound("erase", 1); }

void SoundManager::PlayRocketFight() { PlaySound("RocketsFlight9db", 1); }
