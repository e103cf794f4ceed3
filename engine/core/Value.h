#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Object;

/// A loosely typed value: what scene files hold and what designer fields are copied through.
/// Object references are resolved pointers (the scene loader turns ids into objects first).
class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Map, ObjectRef };
    using Array = std::vector<Value>;
    using Map = std::vector<std::pair<std::string, Value>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : kind_(Kind::Bool), bool_(b) {}
    Value(int n) : kind_(Kind::Number), number_(n) {}
    Value(int64_t n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
    Value(uint32_t n) : kind_(Kind::Number), number_(n) {}
    Value(float n) : kind_(Kind::Number), number_(n) {}
    Value(double n) : kind_(Kind::Number), number_(n) {}
    Value(const char* s) : kind_(Kind::String), string_(s) {}
    Value(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    Value(Array a) : kind_(Kind::Array), array_(std::move(a)) {}
    static Value MakeMap(Map m = {});
    static Value MakeRef(Object* object);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isMap() const { return kind_ == Kind::Map; }
    bool isRef() const { return kind_ == Kind::ObjectRef; }

    // Typed reads throw std::runtime_error naming the expected and the actual kind.
    bool AsBool() const;
    double AsNumber() const;
    const std::string& AsString() const;
    const Array& AsArray() const;
    Array& AsArray();
    const Map& AsMap() const;
    Map& AsMap();
    Object* AsRef() const;

    /// Map lookup; nullptr when absent (or when this is not a map).
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    /// Adds or replaces `key` of a map.
    void Set(std::string key, Value value);

    static const char* KindName(Kind kind);

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    Array array_;
    Map map_;
    Object* ref_ = nullptr;
};

}  // namespace engine
