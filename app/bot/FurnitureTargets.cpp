#include "app/bot/FurnitureTargets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "app/bot/HidingPlaces.h"
#include "app/bot/HouseRoutes.h"
#include "app/bot/NeighbourForecast.h"
#include "app/bot/Planar.h"
#include "app/bot/Random.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"

using engine::Vector3;

namespace bot {

namespace {

// Pieces whose body lies farther than this from their pivot are struck in line (metres): the
// player stops this far short of the pivot, having walked up from this far back, and counts
// as there within this distance.
constexpr float kOffCentre = 0.3f;
constexpr float kInLineStand = 0.4f;
constexpr float kInLineApproach = 1.3f;
constexpr float kInLineReach = 0.3f;
// Metres of route added at most to each piece's cost on a try after the first.
constexpr float kRetryBias = 4.0f;
// A way round him: spots drawn within this many metres of the player, how many of them, how
// many of the best are routed through, and for how many of the nearest pieces.
constexpr float kDetourRadius = 10.0f;
constexpr int kDetourSpots = 24;
constexpr size_t kDetourRoutes = 6;
constexpr size_t kDetourPieces = 2;
// Pieces weighed per plan, the nearest first.
constexpr size_t kCandidates = 10;

}  // namespace

FurnitureTargets::FurnitureTargets(Settings settings, Random* random) : settings_(settings) {
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        if (!piece->IgnoreRecorder())
            pieces_.push_back({engine::Ref<BreakableObject>(piece), piece->gameObject()->layer()});
    // The same house played the same way ends the same way: a try after the first takes the
    // pieces in a somewhat different order.
    if (random != nullptr)
        for (const Piece& piece : pieces_)
            bias_.emplace(piece.object.get(), random->Next() * kRetryBias);
}

bool FurnitureTargets::Standing(const BreakableObject* piece) const {
    if (piece == nullptr)
        return false;
    const auto it = std::find_if(pieces_.begin(), pieces_.end(),
                                 [&](const Piece& p) { return p.object.get() == piece; });
    return it != pieces_.end() && piece->gameObject()->activeInHierarchy() &&
           piece->gameObject()->layer() == it->layer && piece->Stats() != nullptr &&
           !piece->Stats()->IsDead();
}

int FurnitureTargets::standing() const {
    return static_cast<int>(std::count_if(
        pieces_.begin(), pieces_.end(), [&](const Piece& p) { return Standing(p.object.get()); }));
}

void FurnitureTargets::Skip(const BreakableObject* piece, float until) {
    skipped_.push_back({piece, until});
}

void FurnitureTargets::Forget(float time) {
    std::erase_if(skipped_, [&](const Skipped& s) { return s.until <= time; });
}

float FurnitureTargets::ReachOf(const BreakableObject& piece) const {
    const auto* box = piece.GetComponent<engine::BoxCollider>();
    if (box == nullptr)
        return settings_.reach;
    const Vector3 scale = piece.transform()->lossyScale();
    const float half =
        std::max(std::abs(box->size().x * scale.x), std::abs(box->size().z * scale.z)) * 0.5f;
    return half + settings_.reachBeyond;
}

FurnitureTargets::Stand FurnitureTargets::StandFor(const BreakableObject& piece) const {
    const Vector3 pivot = piece.transform()->position();
    const auto* box = piece.GetComponent<engine::BoxCollider>();
    const Vector3 offset =
        box != nullptr ? Flat(piece.transform()->TransformPoint(box->center()) - pivot) : Vector3();
    if (offset.magnitude() < kOffCentre)
        return Stand{pivot, pivot, ReachOf(piece), false};
    // A piece whose body lies off its pivot (a skirting board against the wall): a strike aims
    // at the pivot and reaches on only a little past it, so the player walks up through the
    // pivot toward the body and stops just short of it.
    const Vector3 toward = offset.normalized();
    return Stand{pivot - toward * kInLineStand, pivot - toward * kInLineApproach, kInLineReach,
                 true};
}

float FurnitureTargets::StayAt(const BreakableObject& piece) const {
    return settings_.knowsHealth ? piece.Stats()->CurrentHealth() * settings_.secondsPerHit
                                 : settings_.guessedStay;
}

std::vector<Vector3> FurnitureTargets::RouteTo(const HouseRoutes& routes, const Vector3& from,
                                               const Stand& stand, float& length) const {
    if (!stand.inLine)
        return routes.Route(from, stand.at, length);
    std::vector<Vector3> route = routes.Route(from, stand.approach, length);
    route.push_back(stand.at);
    length += PlanarDistance(stand.approach, stand.at);
    return route;
}

std::optional<FurnitureTargets::Choice> FurnitureTargets::Choose(const Vector3& player, float time,
                                                                 const Situation& s,
                                                                 const Plan& current, size_t corner,
                                                                 bool detour) {
    std::vector<const BreakableObject*> candidates;
    for (const Piece& ref : pieces_) {
        const BreakableObject* piece = ref.object.get();
        if (!Standing(piece))
            continue;
        const bool skipped = std::any_of(skipped_.begin(), skipped_.end(), [&](const Skipped& k) {
            return k.piece == piece && k.until > time;
        });
        if (!skipped)
            candidates.push_back(piece);
    }
    // One floor at a time, the lowest first (pieces passed over for now included): the stairs
    // carry a player up far better than down, so he goes up once and for all.
    auto level = [](const Vector3& v) { return std::floor((v.y + 0.5f) / 2.0f); };
    float lowest = std::numeric_limits<float>::infinity();
    for (const Piece& ref : pieces_)
        if (Standing(ref.object.get()))
            lowest = std::min(lowest, level(ref.object->transform()->position()));
    std::erase_if(candidates,
                  [&](auto* piece) { return level(piece->transform()->position()) != lowest; });
    std::sort(candidates.begin(), candidates.end(), [&](auto* a, auto* b) {
        return PlanarDistance(a->transform()->position(), player) <
               PlanarDistance(b->transform()->position(), player);
    });
    if (candidates.size() > kCandidates)
        candidates.resize(kCandidates);

    float best = std::numeric_limits<float>::infinity();
    std::optional<Choice> chosen;
    for (const BreakableObject* piece : candidates) {
        const Stand stand = StandFor(*piece);
        float length = 0.0f;
        std::vector<Vector3> route = RouteTo(s.routes, player, stand, length);
        const float stay = StayAt(*piece) + 0.5f;
        if (!s.Safe(route, stay))
            continue;
        // Staying on the current piece avoids dithering between two of the same distance.
        const auto bias = bias_.find(piece);
        const float cost = length - (current.goal.piece == piece ? 1.5f : 0.0f) +
                           (bias != bias_.end() ? bias->second : 0.0f);
        if (cost < best) {
            best = cost;
            chosen = Choice{
                Plan{Goal{Goal::Kind::Furniture, stand.at, piece, stand.reach}, std::move(route)},
                false};
        }
    }
    if (chosen)
        return chosen;
    // No straight way is safe: carry on along a way round that still is, or find one to the
    // nearest pieces, passing him behind his back or at a distance.
    if (current.goal.kind == Goal::Kind::Furniture && detour &&
        std::find(candidates.begin(), candidates.end(), current.goal.piece) != candidates.end()) {
        std::vector<Vector3> rest{player};
        rest.insert(rest.end(), current.route.begin() + static_cast<std::ptrdiff_t>(corner),
                    current.route.end());
        if (s.Safe(rest, StayAt(*current.goal.piece) + 0.5f))
            return Choice{Plan{current.goal, std::move(rest)}, true};
    }
    for (size_t i = 0; i < std::min(candidates.size(), kDetourPieces); ++i) {
        const BreakableObject* piece = candidates[i];
        const Stand stand = StandFor(*piece);
        const float stay = StayAt(*piece) + 0.5f;
        float length = 0.0f;
        std::vector<Vector3> route = Detour(player, stand, stay, s, length);
        if (!route.empty() && length < best) {
            best = length;
            chosen = Choice{
                Plan{Goal{Goal::Kind::Furniture, stand.at, piece, stand.reach}, std::move(route)},
                true};
        }
    }
    return chosen;
}

std::vector<Vector3> FurnitureTargets::Detour(const Vector3& player, const Stand& stand, float stay,
                                              const Situation& s, float& length) const {
    const Vector3 goal = stand.at;
    if (!s.routes.hasMesh())
        return {};
    // Spots about the house that he will not see when the player gets there, the ones that
    // lengthen the way least first; only the best few are routed through.
    struct Via {
        Vector3 at;
        float estimate;
    };
    std::vector<Via> vias;
    for (int i = 0; i < kDetourSpots; ++i) {
        Vector3 v;
        if (!s.routes.RandomPoint(
                player, kDetourRadius, [&] { return s.random.Next(); }, v))
            break;
        const float eta = PlanarDistance(player, v) / s.playerSpeed;
        if (!s.hiding.InZone(v) && s.neighbour.Exposed(v, eta - 0.3f, eta + 0.5f))
            continue;
        vias.push_back({v, PlanarDistance(player, v) + PlanarDistance(v, goal)});
    }
    std::sort(vias.begin(), vias.end(),
              [](const Via& a, const Via& b) { return a.estimate < b.estimate; });
    if (vias.size() > kDetourRoutes)
        vias.resize(kDetourRoutes);
    std::vector<Vector3> best;
    length = std::numeric_limits<float>::infinity();
    for (const Via& via : vias) {
        float first = 0.0f;
        float second = 0.0f;
        std::vector<Vector3> route = s.routes.Route(player, via.at, first);
        const std::vector<Vector3> rest = RouteTo(s.routes, via.at, stand, second);
        route.insert(route.end(), rest.begin() + 1, rest.end());
        if (first + second < length && s.Safe(route, stay)) {
            length = first + second;
            best = std::move(route);
        }
    }
    return best;
}

}  // namespace bot
