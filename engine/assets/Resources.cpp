/*
 * Looks up assets by resource name through the current database and turns a failed lookup into a
 * logged error and a null pointer.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace engine {

Object* Resources::LoadObject(std::string_view name) {
    try {
        return AssetDatabase::Current().LoadResource(name);
    } catch (const AssetError& e) {
        // Catches only AssetError; another exception type passes on to the caller.
        Log::Error(std::string("Resources.Load: ") + e.what());
        return nullptr;
    }
}

void Resources::LogWrongType(std::string_view name, const Object& asset,
                             const std::string& wanted) {
    Log::Error("Resources.Load: resources/" + std::string(name) + " is a " +
               asset.GetClassInfo().name() + ", not a " + wanted);
}

}  // namespace engine
