#pragma once

#include <string_view>

namespace engine {
class Component;
}

// How a behaviour says that its content left a designer reference empty, or that a companion
// it needs is not on its object: one error, the first time, naming the class, the object and
// what is missing. The behaviour then skips what needed it, and the frame goes on.
struct MissingReference {
    MissingReference() = delete;

    // "<Class> on '<object>': <field> is not set[; <consequence>]", once per behaviour and field.
    // Returns false, so that a check reads `if (!_x) return MissingReference::Field(...);`.
    static bool Field(const engine::Component& owner, std::string_view field,
                      std::string_view consequence = {});
    // "<Class> on '<object>': no <type> on its object[; <consequence>]", once per behaviour and
    // type. Returns false.
    static bool Companion(const engine::Component& owner, std::string_view type,
                          std::string_view consequence = {});
    // True when `ref` is set; otherwise reports `field` and returns false.
    template <class R>
    static bool Check(const engine::Component& owner, const R& ref, std::string_view field,
                      std::string_view consequence = {}) {
        return static_cast<bool>(ref) || Field(owner, field, consequence);
    }
};
