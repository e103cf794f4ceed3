/*
 * Chooses a track from the scene's build index and starts it once, then polls the ad state and
 * switches the mute to match.
 */
#include "game/services/MusicPlayer.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/core/SceneManager.h"
#include "game/services/AdsManager.h"

HS_DEFINE(MusicPlayer, "MusicPlayer") {
    c.Field("_tracks", &MusicPlayer::_tracks)
        .Field("_source", &MusicPlayer::_source)
        .Field("_volume", &MusicPlayer::_volume);
}

engine::AudioClip* MusicPlayer::TrackFor(int buildIndex) const {
    if (_tracks.empty())
        return nullptr;
    const int count = static_cast<int>(_tracks.size());
    // Indexes below 1 count as 1. With three tracks, build index 4 gives (4 - 1) % 3 = 0, the
    // first track again.
    const int index = ((std::max(buildIndex, 1) - 1) % count + count) % count;
    return _tracks[static_cast<size_t>(index)].get();
}

void MusicPlayer::Start() {
    if (!_source)
        return;
    _source->SetMusic(true);
    _source->SetLoop(true);
    _source->SetVolume(_volume);
    _source->SetClip(TrackFor(engine::SceneManager::GetActiveScene().buildIndex()));
    _source->Play();
}

void MusicPlayer::Update() {
    const bool ad = AdsManager::AdCoversGame();
    // The source is touched only when the ad state changes.
    if (!_source || ad == _silencedForAd)
        return;
    _silencedForAd = ad;
    _source->SetMute(ad);
}
