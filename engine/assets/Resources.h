#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

/// Assets by name from the `resources/` folder of the asset root, for code that loads its own
/// content: `Resources::Load<Material>("Materials/OutlineMask")` reads
/// resources/Materials/OutlineMask.json (any ending; the name leaves it out). Loaded once per
/// runtime through the AssetDatabase.
class Resources {
public:
    /// The resource as a T; null, with an error log line saying why, when it is missing,
    /// broken or not a T.
    template <class T>
    static T* Load(std::string_view name) {
        Object* asset = LoadObject(name);
        if (asset == nullptr)
            return nullptr;
        if (auto* t = dynamic_cast<T*>(asset))
            return t;
        const ClassInfo& info = ClassOf<T>();
        LogWrongType(name, *asset, info.registered() ? info.name() : typeid(T).name());
        return nullptr;
    }
    /// The resource whatever its kind; null with an error log line when it can't be loaded.
    static Object* LoadObject(std::string_view name);

private:
    static void LogWrongType(std::string_view name, const Object& asset, const std::string& wanted);
};

}  // namespace engine
