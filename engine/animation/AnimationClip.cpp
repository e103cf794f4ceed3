/*
 * Builds animation clips, either call by call or from JSON, and keeps their curves unique and
 * their events sorted by time. FromJson checks the text through the animjson helpers and then
 * feeds SetCurve, AddEvent and SetLength, so loaded clips follow the same rules as clips made in
 * code. The length grows with the keys and events added until SetLength fixes it. Load adds a name
 * taken from the file, and a loader registered at startup lets the asset database create clips
 * too.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/animation/AnimationJson.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(AnimationClip, "AnimationClip") {}

void AnimationClip::SetLength(float seconds) {
    // Written as a negation so that NaN is refused along with negative numbers.
    if (!(seconds >= 0.0f))
        throw std::invalid_argument("clip length must be >= 0");
    length_ = seconds;
    // From here on GrowLength does nothing, so later keys or events beyond this length no longer
    // extend the clip.
    explicitLength_ = true;
}

void AnimationClip::GrowLength(float t) {
    // Without an explicit length, a last key at 1.5 and an event at 2 give a length of 2. The
    // length never shrinks: replacing a 3-second curve with a 1-second one leaves it at 3.
    if (!explicitLength_)
        length_ = std::max(length_, t);
}

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    // Has to come before the loop, which moves the curve away. An empty curve has no last key to
    // read and adds no length.
    if (curve.length() > 0)
        GrowLength(curve.keys().back().time);
    for (auto& c : curves_) {
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    }
    curves_.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationClipEvent event) {
    GrowLength(event.time);
    // Finds the first event that is later than the new one, so events with equal times stay in the
    // order they were added. The search relies on the list being sorted already.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationClipEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

namespace {

using nlohmann::json;

// Turns one JSON curve entry into keyframes. The times and values are read and checked first;
// tangents are worked out in a second pass, because the slope at a key needs the key after it.
AnimationCurve ReadCurve(const json& entry, const std::string& where) {
    animjson::CheckKeys(entry, {"path", "property", "interpolation", "keys"}, where);
    const std::string interpolation = animjson::String(entry, "interpolation", where, "linear");
    if (interpolation != "linear" && interpolation != "smooth" && interpolation != "constant") {
        throw std::runtime_error(where + ".interpolation: '" + interpolation +
                                 "' is not linear, smooth or constant");
    }
    const json& keys = animjson::Member(entry, "keys", where);
    if (!keys.is_array() || keys.empty())
        throw std::runtime_error(where + ".keys: needs keys");
    std::vector<Keyframe> frames;
    bool explicitTangents = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        const json& k = keys[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4) ||
            !std::all_of(k.begin(), k.end(), [](const json& n) { return n.is_number(); })) {
            throw std::runtime_error(at + ": needs [time, value] or [time, value, in, out]");
        }
        Keyframe f(k[0].get<float>(), k[1].get<float>());
        if (k.size() == 4) {
            f.inTangent = k[2].get<float>();
            f.outTangent = k[3].get<float>();
            // One key with four numbers is enough to switch off the computed tangents for the
            // whole curve, including its keys with only two numbers.
            explicitTangents = true;
        }
        // Equal times are refused as well, which keeps the slope divisions below from dividing by
        // zero.
        if (!frames.empty() && f.time <= frames.back().time) {
            throw std::runtime_error(at + ": key times must increase");
        }
        frames.push_back(f);
    }
    if (!explicitTangents && interpolation != "smooth") {
        // Constant curves mark their keys with infinite tangents on both sides, in place of a
        // slope.
        constexpr float kStep = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < frames.size(); ++i) {
            if (interpolation == "constant") {
                frames[i].inTangent = frames[i].outTangent = kStep;
                continue;
            }
            // Each side of a key gets the slope of the straight line to its neighbour. For keys
            // (0, 0), (2, 4) and (3, 4), the middle key gets 2 going in and 0 going out. The first
            // key has no line before it and the last none after it, so those tangents are left as
            // they were.
            if (i > 0) {
                frames[i].inTangent =
                    (frames[i].value - frames[i - 1].value) / (frames[i].time - frames[i - 1].time);
            }
            if (i + 1 < frames.size()) {
                frames[i].outTangent =
                    (frames[i + 1].value - frames[i].value) / (frames[i + 1].time - frames[i].time);
            }
        }
    }
    return AnimationCurve(std::move(frames));
}

}  // namespace

std::unique_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text,
                                                       const std::string& origin) {
    const json doc = animjson::Parse(text, origin);
    animjson::CheckKeys(doc, {"type", "name", "loop", "length", "curves", "events"}, origin);
    animjson::CheckType(doc, "AnimationClip", origin);
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName(animjson::String(doc, "name", origin, ""));
    clip->SetLoop(animjson::Bool(doc, "loop", origin, false));
    if (const json* curves = animjson::Find(doc, "curves", origin, animjson::Kind::Array)) {
        for (size_t i = 0; i < curves->size(); ++i) {
            const std::string where = origin + ": curves[" + std::to_string(i) + "]";
            const json& c = (*curves)[i];
            if (!c.is_object())
                throw std::runtime_error(where + ": not an object");
            // An absent path becomes "", the animated object itself, while a property must be
            // given. A second entry with the same path and property replaces the first without an
            // error.
            clip->SetCurve(animjson::String(c, "path", where, ""),
                           animjson::RequiredString(c, "property", where), ReadCurve(c, where));
        }
    }
    if (const json* events = animjson::Find(doc, "events", origin, animjson::Kind::Array)) {
        for (size_t i = 0; i < events->size(); ++i) {
            const std::string where = origin + ": events[" + std::to_string(i) + "]";
            const json& e = (*events)[i];
            if (!e.is_object())
                throw std::runtime_error(where + ": not an object");
            animjson::CheckKeys(e, {"time", "function", "parameter"}, where);
            AnimationClipEvent event;
            event.time = animjson::Number(e, "time", where, 0.0f);
            if (event.time < 0.0f)
                throw std::runtime_error(where + ".time: must be >= 0");
            event.functionName = animjson::RequiredString(e, "function", where);
            event.stringParameter = animjson::String(e, "parameter", where, "");
            clip->AddEvent(std::move(event));
        }
    }
    // An absent length must leave the computed one in place, so presence is tested instead of
    // relying on the fallback. A length given as 0 counts as explicit, and one shorter than the
    // last key is accepted.
    if (doc.contains("length")) {
        const float length = animjson::Number(doc, "length", origin, 0.0f);
        // SetLength would refuse this too, but its message could not say which clip is at fault.
        if (length < 0.0f)
            throw std::runtime_error(origin + ": length must be >= 0");
        clip->SetLength(length);
    }
    return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::Load(const std::string& path) {
    auto clip = FromJson(animjson::ReadFile(path), path);
    // A name inside the JSON wins; the file name only fills in for a missing or empty one.
    if (clip->name().empty())
        clip->SetName(animjson::Stem(path));
    return clip;
}

namespace {
// The constant exists so that its initializer runs at program start and registers the loader; its
// value carries no meaning.
const bool kLoader = [] {
    AssetDatabase::RegisterLoader(".clip.json",
                                  [](const AssetSource& source) -> std::unique_ptr<Object> {
                                      return AnimationClip::FromJson(source.text, source.path);
                                  });
    return true;
}();
}  // namespace

}  // namespace engine
