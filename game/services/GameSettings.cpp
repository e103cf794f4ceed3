/*
 * Holds no copy of the switches: each read goes to the player store, and each change is written
 * there and then pushed to the mixer and the haptics by Apply.
 */
#include "game/services/GameSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "engine/storage/PlayerStore.h"

namespace {
bool Read(const char* key) {
    return engine::PlayerStore::GetInt(key, 1) != 0;
}

void Write(const char* key, bool on) {
    engine::PlayerStore::SetInt(key, on ? 1 : 0);
    // Apply reads the switches back from the store, so it must come after the write.
    GameSettings::Apply();
}
}  // namespace

bool GameSettings::sound() {
    return Read(kSoundKey);
}

bool GameSettings::music() {
    return Read(kMusicKey);
}

bool GameSettings::vibration() {
    return Read(kVibrationKey);
}

void GameSettings::SetSound(bool on) {
    Write(kSoundKey, on);
}

void GameSettings::SetMusic(bool on) {
    Write(kMusicKey, on);
}

void GameSettings::SetVibration(bool on) {
    Write(kVibrationKey, on);
}

void GameSettings::Apply() {
    // Without a runtime there is nothing to set; the stored choice waits for a later Apply.
    if (!engine::Runtime::exists())
        return;
    engine::Runtime& runtime = engine::Runtime::Current();
    engine::AudioMixer& mixer = runtime.GetOrAdd<engine::AudioSystem>().mixer();
    mixer.SetMuted(!sound());
    mixer.SetMusicVolume(music() ? 1.0f : 0.0f);
    runtime.GetOrAdd<engine::Haptics>().SetEnabled(vibration());
}
