#pragma once

/// The service objects that are made once and survive scene changes: the advertising controller,
/// the score server client, the sound player pool, the music holder and the frame-rate overlay (made by the start scene, or by any scene when
/// POLYGEM_FPS=1 is set). Safe to call from every scene: later copies remove
/// themselves.
namespace Services {
void Create(bool withOverlay = false);
/// Starts the background music when music is on and it is not already playing.
void StartMusic();
/// Adds to the scene an object that starts the music once the scene has started (the services'
/// Awake runs after the scene's builder, so the builder cannot start it itself).
void StartMusicWhenStarted();
}
