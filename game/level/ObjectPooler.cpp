/*
 * Hands out pre-made copies by tag. Start turns the designer records into rings of inactive
 * copies, AddPool and AddPoolForced extend them at run time, and SpawnObjectFromPool restarts the
 * copy at a ring's head. A copy stays in its ring while in use, so nothing has to be returned.
 * _poolDictionary holds indexes into Pools, so registered records must not be removed or
 * reordered.
 */
#include "game/level/ObjectPooler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "game/level/IPooledObject.h"

engine::Ref<ObjectPooler> ObjectPooler::Instance;

HS_DEFINE(ObjectPooler, "ObjectPooler") {
    c.Field("Pools", &ObjectPooler::Pools)
        .Method("AddPool",
                static_cast<void (ObjectPooler::*)(const Pool&)>(&ObjectPooler::AddPool));
}

void ObjectPooler::Awake() {
    Instance = this;
}

void ObjectPooler::Start() {
    // Index loop: Register appends nothing here, but Pools is public and the records stay put.
    for (size_t i = 0; i < Pools.size(); ++i) {
        const Pool& record = Pools[i];
        // The first record of a tag wins. This also passes over records that AddPool appended
        // before Start ran, whose copies already exist.
        if (ContainsTag(record.Tag)) {
            continue;
        }
        // Logged and skipped, where Register would throw, so one bad record does not keep the
        // remaining pools from being built.
        if (!record.Template) {
            engine::Log::Error("ObjectPooler '" + gameObject()->name() + "': pool \"" + record.Tag +
                               "\" has no template");
            continue;
        }
        Ring& ring = _queueDictionary[record.Tag];
        AppendCopies(ring, record.Template.get(), record.Size);
        _poolDictionary[record.Tag] = i;
    }
}

engine::GameObject* ObjectPooler::SpawnObjectFromPool(std::string_view tag,
                                                      const engine::Vector3& position,
                                                      const engine::Quaternion& rotation) {
    auto it = _queueDictionary.find(tag);
    if (it == _queueDictionary.end()) {
        engine::Log::Info("Pool object is null!");
        return nullptr;
    }
    Ring& ring = it->second;
    // The ring is empty if the pool was made with size 0 or if its copies were all destroyed; the
    // call then ends in null.
    while (!ring.items.empty()) {
        engine::GameObject* copy = ring.items[ring.head].get();
        if (copy == nullptr) {
            // Someone destroyed a pooled copy: drop it from the ring rather than hand it out.
            ring.items.erase(ring.items.begin() + static_cast<std::ptrdiff_t>(ring.head));
            // Erasing moves the next copy into the head slot, so the head stays put unless the
            // last slot was removed: with 3 items and head 2, it wraps to 0.
            if (ring.head >= ring.items.size()) {
                ring.head = 0;
            }
            continue;
        }
        // Advanced before the copy is restarted, so a spawn made from the copy's own callbacks
        // takes the following one.
        ring.head = (ring.head + 1) % ring.items.size();
        // Deactivating first makes a copy still in use go through disable and enable again.
        copy->SetActive(false);
        // Placed while inactive, so code that runs on enable or in OnObjectSpawn already sees the
        // new pose.
        copy->transform()->SetPositionAndRotation(position, rotation);
        copy->SetActive(true);
        if (auto* pooled = copy->GetComponent<IPooledObject>()) {
            pooled->OnObjectSpawn();
        }
        return copy;
    }
    engine::Log::Info("Pool object is null!");
    return nullptr;
}

void ObjectPooler::AddPool(const std::string& tag, engine::GameObject* templateObject,
                           int32_t size) {
    if (ContainsTag(tag)) {
        engine::Log::Info("Object has already exist!");
        return;
    }
    Register(tag, templateObject, size);
}

void ObjectPooler::AddPool(const Pool& pool) {
    if (ContainsTag(pool.Tag)) {
        engine::Log::Info("Object has already exist!");
        return;
    }
    Register(pool.Tag, pool.Template.get(), pool.Size);
}

void ObjectPooler::AddPoolForced(const std::string& tag, engine::GameObject* templateObject,
                                 int32_t size) {
    auto it = _poolDictionary.find(tag);
    if (it == _poolDictionary.end()) {
        AddPool(tag, templateObject, size);
        return;
    }
    if (!engine::IsAlive(templateObject)) {
        throw std::invalid_argument("ObjectPooler: pool \"" + tag + "\" has no template");
    }
    // The record keeps its first Template even if the added copies are made from another one.
    Pools[it->second].Size += size;
    AppendCopies(_queueDictionary.find(tag)->second, templateObject, size);
}

int32_t ObjectPooler::GetPooledObjectsCount(std::string_view tag) const {
    auto it = _poolDictionary.find(tag);
    // Reports the requested size, which is not lowered when destroyed copies are dropped from the
    // ring.
    return it == _poolDictionary.end() ? 0 : Pools[it->second].Size;
}

bool ObjectPooler::ContainsTag(std::string_view tag) const {
    return _queueDictionary.find(tag) != _queueDictionary.end();
}

void ObjectPooler::Register(const std::string& tag, engine::GameObject* templateObject,
                            int32_t size) {
    // Checked before anything is stored, so a refused template leaves no half-registered tag.
    if (!engine::IsAlive(templateObject)) {
        throw std::invalid_argument("ObjectPooler: pool \"" + tag + "\" has no template");
    }
    Pools.emplace_back(tag, templateObject, size);
    // An index stays valid when Pools grows and moves its records; a pointer would not.
    _poolDictionary[tag] = Pools.size() - 1;
    AppendCopies(_queueDictionary[tag], templateObject, size);
}

void ObjectPooler::AppendCopies(Ring& ring, engine::GameObject* templateObject, int32_t count) {
    // New copies go to the back of the queue, which in the ring is just before the front.
    std::vector<engine::Ref<engine::GameObject>> copies;
    for (int32_t i = 0; i < count; ++i) {
        engine::GameObject* copy = Instantiate(templateObject, transform());
        copy->SetActive(false);
        copies.emplace_back(copy);
    }
    const auto at = ring.items.begin() + static_cast<std::ptrdiff_t>(ring.head);
    ring.items.insert(at, copies.begin(), copies.end());
    // Moves the head past the inserted copies so the same copy is next. For A, B, C with head 1,
    // adding X gives A, X, B, C with head 2, and the order is B, C, A, X. The max avoids a
    // division by zero when nothing is added to an empty ring.
    ring.head = (ring.head + copies.size()) % std::max<size_t>(ring.items.size(), 1);
}
