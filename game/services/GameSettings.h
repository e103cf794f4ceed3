#pragma once

// The player's sound, music and vibration switches, kept in the player store so that the next
// start honours them. Apply hands them to the mixer and the vibration motor.
class GameSettings {
public:
    // Store keys: 1 on, 0 off; a missing key is on.
    static constexpr const char* kSoundKey = "SettingsSound";
    static constexpr const char* kMusicKey = "SettingsMusic";
    static constexpr const char* kVibrationKey = "SettingsVibration";

    static bool sound();
    static bool music();
    static bool vibration();
    // Each stores the choice and applies it at once.
    static void SetSound(bool on);
    static void SetMusic(bool on);
    static void SetVibration(bool on);
    // Sound off silences everything; music off silences the music bus only.
    static void Apply();
};
