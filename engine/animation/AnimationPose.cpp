/*
 * Blends animation clips into the properties of an object and its children. Bind turns the curves
 * of all clips into channels, one for each animated property of one object, and remembers the
 * values found at that moment. A frame then runs in a fixed order: Reset fills each channel's
 * value with its start, BeginLayer, AddClip and EndLayer repeat for each layer from the bottom up,
 * and Write hands the results to the objects. AddClip only gathers weighted sums; the channel
 * values, which stand for everything below the current layer, change in EndLayer. RootMotion
 * stands apart from this and reads the root curves straight from the clip.
 */
#include "engine/animation/AnimationPose.h"

#include <cmath>
#include <map>
#include <set>

#include "engine/animation/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Scaled and Sum work on the four numbers alone, so their results are generally not unit
// quaternions; EndLayer normalises a blended sum before it is used as a rotation.
Quaternion Scaled(const Quaternion& q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion Sum(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

}  // namespace

// Binding again starts from scratch: channel and clip indices handed out earlier, and masks from
// MaskOf, no longer apply. The objects' current values become the new defaults, so it matters what
// pose they are in when this runs.
void AnimationPose::Bind(GameObject& root, const std::vector<const AnimationClip*>& clips,
                         const std::string& owner) {
    channels_.clear();
    clips_.clear();
    rootPositionChannel_ = rootRotationChannel_ = -1;
    std::map<std::pair<std::string, const AnimationPropertyType*>, int> index;
    std::set<std::string> warned;
    auto warn = [&](const std::string& text) {
        if (warned.insert(text).second)
            Log::Warning(owner + ": " + text);
    };
    for (const AnimationClip* clip : clips) {
        // Several states may share a clip and clipless states pass null. ClipIndex searches the
        // clips bound so far, so a repeat is skipped and each clip gets one entry.
        if (clip == nullptr || ClipIndex(clip) >= 0)
            continue;
        ClipTracks ct;
        ct.clip = clip;
        ct.length = clip->length();
        for (const AnimationClipCurve& curve : clip->curves()) {
            const std::string what = "clip '" + clip->name() + "' ";
            const AnimationPropertyType* type = nullptr;
            int component = 0;
            if (!AnimationProperties::Resolve(curve.property, type, component)) {
                warn(what + "animates unknown property '" + curve.property + "'");
                continue;
            }
            Transform* target =
                curve.path.empty() ? root.transform() : root.transform()->Find(curve.path);
            if (target == nullptr) {
                warn(what + "animates missing child '" + curve.path + "'");
                continue;
            }
            // The key holds the type and not the component, so "localPosition.x" and
            // "localPosition.y" on one path, even from different clips, end up in the same
            // channel.
            auto key = std::make_pair(curve.path, type);
            auto found = index.find(key);
            int ch = -1;
            if (found == index.end()) {
                Channel c;
                if (!type->bind(*target->gameObject(), c.property)) {
                    warn(what + "animates '" + curve.property + "' of '" +
                         (curve.path.empty() ? root.name() : curve.path) + "', which has none");
                    continue;
                }
                c.type = type;
                c.path = curve.path;
                c.rotation = type->rotation;
                // A rotation has three curve components but is stored and blended as a quaternion,
                // hence four values.
                c.count = c.rotation ? 4 : type->componentCount();
                // Only the position and rotation of the bound object itself count as root; its
                // scale is posed like any other property even when root motion is on.
                c.root = curve.path.empty() &&
                         (type->name == "localPosition" || type->name == "localEulerAngles");
                c.property.read(c.property.target, c.defaults);
                if (c.rotation) {
                    const Vector3 e =
                        Quaternion(c.defaults[0], c.defaults[1], c.defaults[2], c.defaults[3])
                            .eulerAngles();
                    for (int i = 0; i < 3; ++i)
                        c.defaultEuler[i] = e[i];
                }
                ch = static_cast<int>(channels_.size());
                if (c.root && !c.rotation)
                    rootPositionChannel_ = ch;
                if (c.root && c.rotation)
                    rootRotationChannel_ = ch;
                channels_.push_back(c);
                index.emplace(key, ch);
            } else {
                ch = found->second;
            }
            // The track points at the curve inside the clip, so the clip must stay alive and
            // unchanged for as long as this binding is in use.
            ct.tracks.push_back({&curve.curve, ch, component});
            // One bit per component: curves for x and z give 1 | 4 = 5. Reset uses this to tell
            // which components belong to the animation and which to other code.
            channels_[static_cast<size_t>(ch)].animated = static_cast<uint8_t>(
                channels_[static_cast<size_t>(ch)].animated | (1u << component));
            // Root curves are also kept by axis, so that RootMotion can evaluate them at arbitrary
            // times without going through the channels.
            if (channels_[static_cast<size_t>(ch)].root && component < 3) {
                (channels_[static_cast<size_t>(ch)].rotation ? ct.rootEuler
                                                             : ct.rootPosition)[component] =
                    &curve.curve;
            }
        }
        clips_.push_back(std::move(ct));
    }
    const size_t n = channels_.size();
    // All marks start at 0 and so do the stamps. The stamps are raised before use, so the first
    // layer and clip carry stamp 1 and find no channel already marked.
    layerMark_.assign(n, 0);
    clipMark_.assign(n, 0);
    acc_.assign(n * 4, 0.0f);
    accWeight_.assign(n * 4, 0.0f);
    euler_.assign(n * 3, 0.0f);
    eulerSet_.assign(n, 0);
    rotationAcc_.assign(n, Quaternion());
    rotationWeight_.assign(n, 0.0f);
    rotationCount_.assign(n, 0);
    lastEuler_.assign(n * 3, 0.0f);
    layerStamp_ = clipStamp_ = 0;
    bound_ = true;
    Reset();
}

// Compares addresses, not names. A null clip is never bound and gives -1, which AddClip and
// RootMotion accept as "nothing to play".
int AnimationPose::ClipIndex(const AnimationClip* clip) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].clip == clip)
            return static_cast<int>(i);
    return -1;
}

// The flags are indexed by channel, so they are valid for the current binding only.
std::vector<char> AnimationPose::MaskOf(const std::vector<std::string>& mask) const {
    std::vector<char> inside(channels_.size(), mask.empty() ? 1 : 0);
    if (mask.empty())
        return inside;
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
        const std::string& path = channels_[ch].path;
        for (const std::string& m : mask) {
            // A mask entry covers its own path and everything below it. The test for '/' keeps
            // siblings apart: "Spine" takes in "Spine" and "Spine/Arm" but not "Spine2". An empty
            // entry names the root and so covers all.
            if (m.empty() || path == m ||
                (path.size() > m.size() && path.compare(0, m.size(), m) == 0 &&
                 path[m.size()] == '/')) {
                inside[ch] = 1;
                break;
            }
        }
    }
    return inside;
}

void AnimationPose::Reset() {
    for (Channel& c : channels_) {
        // The bit pattern of a fully animated channel: three Euler bits (7) for a rotation,
        // otherwise one bit per value, such as 7 for a position and 1 for a single number.
        const uint8_t all = static_cast<uint8_t>((1u << (c.rotation ? 3 : c.count)) - 1u);
        c.eulerValid = false;
        // A fully animated channel needs nothing from the object. One whose owner is gone must not
        // be read, so it takes the same path.
        if (c.animated == all || !c.property.owner) {
            for (int i = 0; i < 4; ++i)
                c.value[i] = c.defaults[i];
            for (int i = 0; i < 3; ++i)
                c.euler[i] = c.defaultEuler[i];
            c.eulerValid = c.rotation;
            continue;
        }
        // Components no clip animates keep what other code gave them.
        float now[4] = {0, 0, 0, 0};
        c.property.read(c.property.target, now);
        // If the property still reads exactly as it did after the last Write, no other code has
        // changed it and the old start is reused. Rebuilding instead would take the free angles of
        // a rotation from the animated result, where they may decompose differently and drift from
        // frame to frame.
        bool same = c.hasBase;
        for (int i = 0; i < 4 && same; ++i)
            same = now[i] == c.written[i];
        if (same) {
            for (int i = 0; i < 4; ++i)
                c.value[i] = c.base[i];
            for (int i = 0; i < 3; ++i)
                c.euler[i] = c.baseEuler[i];
            c.eulerValid = c.rotation;
            continue;
        }
        for (int i = 0; i < 4; ++i)
            c.value[i] = now[i];
        // Mixing is done on Euler angles because curves animate those: animated axes return to
        // their bound angle, the others follow the object, and the quaternion is rebuilt from the
        // mixture.
        if (c.rotation) {
            const Vector3 e = Quaternion(now[0], now[1], now[2], now[3]).eulerAngles();
            for (int i = 0; i < 3; ++i)
                c.euler[i] = (c.animated & (1u << i)) ? c.defaultEuler[i] : e[i];
            const Quaternion q = Quaternion::Euler(c.euler[0], c.euler[1], c.euler[2]);
            c.value[0] = q.x, c.value[1] = q.y, c.value[2] = q.z, c.value[3] = q.w;
            c.eulerValid = true;
        } else {
            // With only y animated, a position bound at (1, 2, 3) and since moved to (5, 9, 3)
            // starts the frame at (5, 2, 3).
            for (int i = 0; i < c.count; ++i)
                if (c.animated & (1u << i))
                    c.value[i] = c.defaults[i];
        }
        for (int i = 0; i < 4; ++i)
            c.base[i] = c.value[i];
        for (int i = 0; i < 3; ++i)
            c.baseEuler[i] = c.euler[i];
        // From now on Write reads the property back into `written`, which gives the next Reset
        // something to compare with.
        c.hasBase = true;
    }
}

void AnimationPose::BeginLayer() {
    // A new stamp makes the sums of the previous layer stale without clearing the arrays; AddClip
    // zeroes a channel's sums when it first touches it in this layer.
    ++layerStamp_;
    layerTouched_.clear();
}

void AnimationPose::AddClip(int clip, float time, float weight, const std::vector<char>* mask,
                            bool skipRoot) {
    // Written as a negated comparison so that a NaN weight is turned away along with zero and
    // negative ones.
    if (clip < 0 || !(weight > 0.0f))
        return;
    ++clipStamp_;
    clipTouched_.clear();
    for (const Track& tr : clips_[static_cast<size_t>(clip)].tracks) {
        const auto ch = static_cast<size_t>(tr.channel);
        const Channel& c = channels_[ch];
        if ((mask != nullptr && !(*mask)[ch]) || (skipRoot && c.root))
            continue;
        if (layerMark_[ch] != layerStamp_) {
            layerMark_[ch] = layerStamp_;
            layerTouched_.push_back(tr.channel);
            for (int i = 0; i < 4; ++i)
                acc_[ch * 4 + static_cast<size_t>(i)] =
                    accWeight_[ch * 4 + static_cast<size_t>(i)] = 0.0f;
            // The sum starts from all zeros rather than from identity, which would mix an extra
            // unrotated share into the result.
            rotationAcc_[ch] = Quaternion(0, 0, 0, 0);
            rotationWeight_[ch] = 0.0f;
            rotationCount_[ch] = 0;
        }
        const float v = tr.curve->Evaluate(time);
        if (c.rotation) {
            if (clipMark_[ch] != clipStamp_) {
                clipMark_[ch] = clipStamp_;
                clipTouched_.push_back(tr.channel);
                eulerSet_[ch] = 0;
            }
            // The angles are only collected here. They can be turned into a quaternion once all of
            // this clip's tracks have been read, which is what the second loop does.
            euler_[ch * 3 + static_cast<size_t>(tr.component)] = v;
            eulerSet_[ch] = static_cast<uint8_t>(eulerSet_[ch] | (1u << tr.component));
        } else {
            // Values and weights are summed per component, as a clip may animate x but not y.
            // Clips giving 4 at weight 0.25 and 8 at 0.75 add up to 1 + 6 = 7 with a total weight
            // of 1.
            acc_[ch * 4 + static_cast<size_t>(tr.component)] += weight * v;
            accWeight_[ch * 4 + static_cast<size_t>(tr.component)] += weight;
        }
    }
    for (int chi : clipTouched_) {
        const auto ch = static_cast<size_t>(chi);
        const Channel& c = channels_[ch];
        const Quaternion lower(c.value[0], c.value[1], c.value[2], c.value[3]);
        float e[3] = {euler_[ch * 3], euler_[ch * 3 + 1], euler_[ch * 3 + 2]};
        // 7 means that x, y and z were all set. Missing angles come from the pose below,
        // preferably as the remembered angles rather than a decomposition.
        if (eulerSet_[ch] != 7) {
            const Vector3 le =
                c.eulerValid ? Vector3(c.euler[0], c.euler[1], c.euler[2]) : lower.eulerAngles();
            for (int i = 0; i < 3; ++i)
                if (!(eulerSet_[ch] & (1u << i)))
                    e[i] = le[i];
        }
        Quaternion q = Quaternion::Euler(e[0], e[1], e[2]);
        // q and -q are the same rotation, but adding them would cancel out. Flipping each clip's
        // quaternion to the side of the pose below keeps the weighted sum meaningful.
        if (Quaternion::Dot(q, lower) < 0.0f)
            q = Scaled(q, -1.0f);
        rotationAcc_[ch] = Sum(rotationAcc_[ch], Scaled(q, weight));
        rotationWeight_[ch] += weight;
        ++rotationCount_[ch];
        for (int i = 0; i < 3; ++i)
            lastEuler_[ch * 3 + static_cast<size_t>(i)] = e[i];
    }
}

// Blends the gathered sums into the channel values. Channels no clip touched in this layer are not
// visited and keep what the layers below gave them.
void AnimationPose::EndLayer(float weight) {
    if (!(weight > 0.0f))
        return;
    for (int chi : layerTouched_) {
        const auto ch = static_cast<size_t>(chi);
        Channel& c = channels_[ch];
        if (c.rotation) {
            if (!(rotationWeight_[ch] > 0.0f))
                continue;
            // The small tolerance allows for rounding in the weight. With two clips this path is
            // not open, since lastEuler_ holds the angles of the last one only.
            if (weight >= 1.0f && rotationCount_[ch] == 1 && rotationWeight_[ch] >= 1.0f - 1e-6f) {
                // One clip at full weight: its rotation as it is, its Euler angles known.
                const Quaternion& q = rotationAcc_[ch];
                c.value[0] = q.x, c.value[1] = q.y, c.value[2] = q.z, c.value[3] = q.w;
                for (int i = 0; i < 3; ++i)
                    c.euler[i] = lastEuler_[ch * 3 + static_cast<size_t>(i)];
                c.eulerValid = true;
                continue;
            }
            const Quaternion lower(c.value[0], c.value[1], c.value[2], c.value[3]);
            // Weight the clips leave unused goes to the pose below: with a total of 0.25, the
            // remaining 0.75 is the lower rotation. Fading to a state without a clip therefore
            // fades to what lies beneath.
            const Quaternion layer =
                Sum(rotationAcc_[ch], Scaled(lower, 1.0f - rotationWeight_[ch])).normalized();
            const Quaternion q = weight >= 1.0f ? layer : Quaternion::Slerp(lower, layer, weight);
            c.value[0] = q.x, c.value[1] = q.y, c.value[2] = q.z, c.value[3] = q.w;
            // The angles of a blended quaternion are not known; a later layer that needs them has
            // to decompose it.
            c.eulerValid = false;
            continue;
        }
        for (int i = 0; i < c.count; ++i) {
            const size_t k = ch * 4 + static_cast<size_t>(i);
            // Moves the value towards the clips by their total weight times the layer's. From 10,
            // a clip value of 4 at weight 0.5 under a full layer gives 10 + (2 - 0.5 * 10) = 7,
            // halfway. Components without weight are left alone.
            if (accWeight_[k] > 0.0f)
                c.value[i] += weight * (acc_[k] - accWeight_[k] * c.value[i]);
        }
    }
}

void AnimationPose::Write(bool skipRoot) {
    for (Channel& c : channels_) {
        if (skipRoot && c.root)
            continue;
        // The target pointer may no longer be valid once the owner is destroyed, so this test has
        // to come before any call through it.
        if (!c.property.owner)
            continue;
        c.property.write(c.property.target, c.value);
        // As the property holds it (a transform normalises rotations), for Reset to compare.
        if (c.hasBase)
            c.property.read(c.property.target, c.written);
    }
}

// An axis without a curve has the same value at any time, so it cancels out in the differences
// RootMotion takes.
Vector3 AnimationPose::RootPosition(const ClipTracks& c, float t) const {
    Vector3 p;
    for (int i = 0; i < 3; ++i)
        if (c.rootPosition[i])
            p[i] = c.rootPosition[i]->Evaluate(t);
    return p;
}

Quaternion AnimationPose::RootRotation(const ClipTracks& c, float t) const {
    Vector3 e;
    for (int i = 0; i < 3; ++i)
        if (c.rootEuler[i])
            e[i] = c.rootEuler[i]->Evaluate(t);
    return Quaternion::Euler(e);
}

// When it returns false, `move` and `turn` have still been set to no movement and no rotation.
bool AnimationPose::RootMotion(int clip, float from, float to, bool loop, Vector3& move,
                               Quaternion& turn) const {
    move = Vector3::zero;
    turn = Quaternion::identity;
    if (clip < 0)
        return false;
    const ClipTracks& c = clips_[static_cast<size_t>(clip)];
    const bool hasPosition = c.rootPosition[0] || c.rootPosition[1] || c.rootPosition[2];
    const bool hasRotation = c.rootEuler[0] || c.rootEuler[1] || c.rootEuler[2];
    if (!hasPosition && !hasRotation)
        return false;
    const float len = c.length;
    float a = 0.0f, b = 0.0f;
    Vector3 delta;
    Quaternion spin;
    if (loop && len > 0.0f && std::floor(to / len) > std::floor(from / len)) {
        // The step crosses the loop's end: run out to the end, then on from the start.
        const float k0 = std::floor(from / len), k1 = std::floor(to / len);
        a = from - k0 * len;
        b = to - k1 * len;
        const Vector3 whole = RootPosition(c, len) - RootPosition(c, 0.0f);
        // Three parts: the rest of the first loop, the complete loops between, and the beginning
        // of the last one. For a 2 second clip moving one unit per second, going from 1.5 to 6.5
        // gives k0 = 0 and k1 = 3, so 0.5 + 2 * 2 + 0.5 = 5.
        delta = (RootPosition(c, len) - RootPosition(c, a)) + whole * (k1 - k0 - 1.0f) +
                (RootPosition(c, b) - RootPosition(c, 0.0f));
        spin = Quaternion::Inverse(RootRotation(c, a)) * RootRotation(c, len) *
               Quaternion::Inverse(RootRotation(c, 0.0f)) * RootRotation(c, b);
    } else {
        if (loop && len > 0.0f) {
            // Both times are shifted by the same number of loops, which preserves the length of
            // the step.
            const float k = std::floor(from / len);
            a = from - k * len;
            b = to - k * len;
        } else {
            // Past the end both times clamp to the same value and motion stops. In a 2 second
            // clip, a step from 1.9 to 2.3 yields only the motion from 1.9 to 2.0.
            a = Mathf::Clamp(from, 0.0f, len);
            b = Mathf::Clamp(to, 0.0f, len);
        }
        delta = RootPosition(c, b) - RootPosition(c, a);
        spin = Quaternion::Inverse(RootRotation(c, a)) * RootRotation(c, b);
    }
    // Undoing the clip's rotation at the start of the step makes the move relative to the object's
    // own facing, so the caller can apply it whichever way the object is turned.
    move = Quaternion::Inverse(RootRotation(c, a)) * delta;
    turn = spin;
    return true;
}

}  // namespace engine
