#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/level/Pool.h"

// Rings of pre-made copies per tag, so short-lived effects are reused instead of created.
// Spawning never grows a pool: it recycles the copy spawned longest ago, in use or not.
class ObjectPooler : public engine::Behaviour {
    HS_OBJECT(ObjectPooler, engine::Behaviour)

    // The pooler whose creation call ran last.
    static engine::Ref<ObjectPooler> Instance;

    // Designer pool records, built at the first frame; pools added later are appended.
    std::vector<Pool> Pools;

    void Awake() override;
    void Start() override;

    // The next copy of `tag`, restarted at the given pose; null (and a log line) for an unknown
    // tag. Allocates nothing.
    engine::GameObject* SpawnObjectFromPool(std::string_view tag, const engine::Vector3& position,
                                            const engine::Quaternion& rotation);
    void AddPool(const std::string& tag, engine::GameObject* templateObject, int32_t size);
    void AddPool(const Pool& pool);
    // Like AddPool for a new tag; for a known tag adds `size` copies of `templateObject` as the
    // last ones of the current rotation.
    void AddPoolForced(const std::string& tag, engine::GameObject* templateObject, int32_t size);
    int32_t GetPooledObjectsCount(std::string_view tag) const;
    bool ContainsTag(std::string_view tag) const;

private:
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using TagMap = std::unordered_map<std::string, V, TagHash, std::equal_to<>>;

    // The copies of one tag in spawn order: items[head] is the front of the queue.
    struct Ring {
        std::vector<engine::Ref<engine::GameObject>> items;
        size_t head = 0;
    };

    void Register(const std::string& tag, engine::GameObject* templateObject, int32_t size);
    void AppendCopies(Ring& ring, engine::GameObject* templateObject, int32_t count);

    // Tag -> index of its registered record in Pools.
    TagMap<size_t> _poolDictionary;
    TagMap<Ring> _queueDictionary;
};
