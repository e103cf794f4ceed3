/*
 * Builds, reads and edits a tagged value. Storage for the different kinds sits side by side in one
 * object, and kind_ alone says which member counts. Typed reads compare kind_ first and end in
 * WrongKind on a mismatch, while Find answers nullptr instead of throwing. A map is a vector of
 * pairs, so entries keep insertion order and each lookup is a linear scan.
 */
#include "engine/core/Value.h"

#include <stdexcept>

namespace engine {
namespace {
[[noreturn]] void WrongKind(Value::Kind expected, Value::Kind actual) {
    throw std::runtime_error(std::string("expected ") + Value::KindName(expected) + ", got " +
                             Value::KindName(actual));
}
}  // namespace

Value Value::MakeMap(Map m) {
    Value v;
    v.kind_ = Kind::Map;
    v.map_ = std::move(m);
    return v;
}

Value Value::MakeRef(Object* object) {
    Value v;
    // A null object yields a Null value, and AsRef turns Null back into nullptr, so a null pointer
    // survives the round trip without ever becoming an ObjectRef.
    if (object == nullptr)
        return v;
    v.kind_ = Kind::ObjectRef;
    v.ref_ = object;
    return v;
}

bool Value::AsBool() const {
    if (kind_ != Kind::Bool)
        WrongKind(Kind::Bool, kind_);
    return bool_;
}

double Value::AsNumber() const {
    if (kind_ != Kind::Number)
        WrongKind(Kind::Number, kind_);
    return number_;
}

const std::string& Value::AsString() const {
    if (kind_ != Kind::String)
        WrongKind(Kind::String, kind_);
    return string_;
}

const Value::Array& Value::AsArray() const {
    if (kind_ != Kind::Array)
        WrongKind(Kind::Array, kind_);
    return array_;
}

Value::Array& Value::AsArray() {
    if (kind_ != Kind::Array)
        WrongKind(Kind::Array, kind_);
    return array_;
}

const Value::Map& Value::AsMap() const {
    if (kind_ != Kind::Map)
        WrongKind(Kind::Map, kind_);
    return map_;
}

Value::Map& Value::AsMap() {
    if (kind_ != Kind::Map)
        WrongKind(Kind::Map, kind_);
    return map_;
}

Object* Value::AsRef() const {
    if (kind_ == Kind::Null)
        return nullptr;
    if (kind_ != Kind::ObjectRef)
        WrongKind(Kind::ObjectRef, kind_);
    return ref_;
}

const Value* Value::Find(std::string_view key) const {
    if (kind_ != Kind::Map)
        return nullptr;
    for (const auto& [k, v] : map_)
        if (k == key)
            return &v;
    return nullptr;
}

Value* Value::Find(std::string_view key) {
    // Casting const away is sound because this overload runs only on a non-const Value, whose map_
    // is itself mutable.
    return const_cast<Value*>(static_cast<const Value*>(this)->Find(key));
}

void Value::Set(std::string key, Value value) {
    if (kind_ != Kind::Map)
        WrongKind(Kind::Map, kind_);
    for (auto& [k, v] : map_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    // Appending can reallocate map_, so pointers obtained earlier from Find may dangle after a new
    // key is set; replacing an existing key leaves the entries where they are.
    map_.emplace_back(std::move(key), std::move(value));
}

const char* Value::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Map:
            return "an object";
        case Kind::ObjectRef:
            return "a reference";
    }
    return "?";
}

}  // namespace engine
