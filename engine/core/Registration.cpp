/*
 * Converts between Value and the field types of the engine, for loading designer data and for
 * copying fields between objects. Each Read checks the shape of the value and throws a
 * runtime_error when it does not fit, while the matching Write produces a form that Read accepts.
 * The codecs for vectors, rotations, colours and rectangles share ReadFloats and WriteFloats, and
 * plain structs go through their field lists.
 */
#include "engine/core/Registration.h"

#include <cstdio>

namespace engine {
namespace detail {

// The caller must supply room for n adjacent floats. The count has to match exactly and is checked
// before anything is written.
void ReadFloats(const Value& v, float* out, int n, const char* what) {
    const auto& items = v.AsArray();
    if (static_cast<int>(items.size()) != n)
        throw std::runtime_error(std::string(what) + " needs " + std::to_string(n) +
                                 " numbers, got " + std::to_string(items.size()));
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(items[i].AsNumber());
}

// Widening a float to double loses nothing, so reading the number back gives the same float.
Value WriteFloats(const float* in, int n) {
    Value::Array items;
    for (int i = 0; i < n; ++i)
        items.emplace_back(static_cast<double>(in[i]));
    return Value(std::move(items));
}

// Only the keys present are assigned. Fields set before a failing key keep their new values.
void ReadStruct(const ClassInfo& info, void* self, const Value& v) {
    for (const auto& [key, item] : v.AsMap()) {
        const FieldInfo* f = info.FindField(key);
        if (f == nullptr)
            throw std::runtime_error("unknown field '" + key + "'");
        try {
            // The struct's address is passed without SelfOf, because StructInfo sets neither a
            // base nor a conversion function.
            f->assign(self, item);
        } catch (const std::exception& e) {
            // Each level adds its own key, so nested errors read as a path, for example "waves:
            // [2]: delay: " followed by the cause.
            throw std::runtime_error(key + ": " + e.what());
        }
    }
}

Value WriteStruct(const ClassInfo& info, const void* self) {
    Value out = Value::MakeMap();
    for (const auto& f : info.ownFields())
        out.Set(f.name, f.extract(self));
    return out;
}

}  // namespace detail

// The number of items alone decides the form. Four numbers are normalised, so [0, 0, 0, 2] becomes
// (0, 0, 0, 1).
void FieldCodec<Quaternion>::Read(Quaternion& out, const Value& v) {
    const auto& items = v.AsArray();
    if (items.size() == 3) {
        float e[3];
        detail::ReadFloats(v, e, 3, "rotation");
        out = Quaternion::Euler(e[0], e[1], e[2]);
    } else if (items.size() == 4) {
        float q[4];
        detail::ReadFloats(v, q, 4, "rotation");
        out = Quaternion(q[0], q[1], q[2], q[3]).normalized();
    } else {
        throw std::runtime_error("rotation needs 3 Euler angles or 4 quaternion numbers, got " +
                                 std::to_string(items.size()));
    }
}

// Writes the four components directly, so a copy avoids a trip through Euler angles.
Value FieldCodec<Quaternion>::Write(const Quaternion& in) {
    const float q[4] = {in.x, in.y, in.z, in.w};
    return detail::WriteFloats(q, 4);
}

void FieldCodec<Color>::Read(Color& out, const Value& v) {
    if (v.isString()) {
        const std::string& s = v.AsString();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length test is needed because sscanf also accepts short input: "#ff800" would still
        // give three numbers. "#ff8000" gives 255, 128, 0 with alpha left at 255, so about (1,
        // 0.5, 0, 1).
        bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok)
            throw std::runtime_error("colour \"" + s + "\" is not #rrggbb or #rrggbbaa");
        out = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    // Numbers in an array are used as they are, without the division by 255.
    const auto& items = v.AsArray();
    if (items.size() == 3) {
        float c[3];
        detail::ReadFloats(v, c, 3, "colour");
        out = Color(c[0], c[1], c[2], 1.0f);
    } else {
        // Any count other than three lands here, and ReadFloats throws unless it is four.
        float c[4];
        detail::ReadFloats(v, c, 4, "colour");
        out = Color(c[0], c[1], c[2], c[3]);
    }
}

Value FieldCodec<Color>::Write(const Color& in) {
    const float c[4] = {in.r, in.g, in.b, in.a};
    return detail::WriteFloats(c, 4);
}

void FieldCodec<Rect>::Read(Rect& out, const Value& v) {
    float r[4];
    detail::ReadFloats(v, r, 4, "rect [x, y, width, height]");
    out = Rect(r[0], r[1], r[2], r[3]);
}

Value FieldCodec<Rect>::Write(const Rect& in) {
    const float r[4] = {in.x, in.y, in.width, in.height};
    return detail::WriteFloats(r, 4);
}

// Keys are gathered in a local list, so an error in one of them leaves the curve unchanged.
void FieldCodec<AnimationCurve>::Read(AnimationCurve& out, const Value& v) {
    std::vector<Keyframe> keys;
    for (const auto& item : v.AsArray()) {
        const auto& k = item.AsArray();
        if (k.size() != 2 && k.size() != 4)
            throw std::runtime_error("curve key needs [time, value] or [time, value, in, out]");
        Keyframe key(static_cast<float>(k[0].AsNumber()), static_cast<float>(k[1].AsNumber()));
        // With only time and value given, the tangents stay as the Keyframe constructor left them.
        if (k.size() == 4) {
            key.inTangent = static_cast<float>(k[2].AsNumber());
            key.outTangent = static_cast<float>(k[3].AsNumber());
        }
        keys.push_back(key);
    }
    out.SetKeys(std::move(keys));
}

// Writes the four-number form for each key, so the tangents survive a copy.
Value FieldCodec<AnimationCurve>::Write(const AnimationCurve& in) {
    Value::Array keys;
    for (const auto& k : in.keys()) {
        const float f[4] = {k.time, k.value, k.inTangent, k.outTangent};
        keys.push_back(detail::WriteFloats(f, 4));
    }
    return Value(std::move(keys));
}

}  // namespace engine
