/*
 * Keeps one manager as the static Instance across scene loads and looks up break sounds in its
 * data asset. Awake settles which manager is kept, and GetAudioByType then reads clips from the
 * asset in Resources.
 */
#include "game/level/ResourceManager.h"

#include "engine/core/Registration.h"

engine::Ref<ResourceManager> ResourceManager::Instance;

HS_DEFINE(ResourceManager, "ResourceManager") {
    c.Field("Resources", &ResourceManager::Resources);
}

void ResourceManager::Awake() {
    // A destroyed manager also tests false here, so a later one can take over the slot.
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        Destroy(gameObject());
    }
    DontDestroyOnLoad(gameObject());
}

engine::AudioClip* ResourceManager::GetAudioByType(AudioBreakType type) const {
    // Resources must be assigned before the first call, because it is dereferenced without a
    // check.
    const ResourceData& r = *Resources;
    switch (type) {
        case AudioBreakType::Wood:
            return r.Wood.get();
        case AudioBreakType::Glass:
            return r.Glass.get();
        case AudioBreakType::Metal:
            return r.Metal.get();
        case AudioBreakType::Ceramic:
            return r.Ceramic.get();
        case AudioBreakType::Fortepiano:
            return r.Fortepiano.get();
        case AudioBreakType::Cushion:
            return r.Cushion.get();
        case AudioBreakType::Bead:
            return r.Bead.get();
        case AudioBreakType::Dishes:
            return r.Dishes.get();
        case AudioBreakType::Electronic:
            return r.Electronic.get();
        case AudioBreakType::Stone:
            return r.Stone.get();
        case AudioBreakType::Listwa:
            return r.Listwa.get();
    }
    return r.Bead.get();
}
