#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/bot/Planar.h"
#include "engine/math/Vector3.h"

namespace engine {
class BoxCollider;
class NavMeshData;
class Scene;
}  // namespace engine

namespace bot {

/// The ways through a house: a walkable mesh baked from its static solid colliders, and the
/// same with the stairs walled off for routes that keep to one floor (on one floor the bot keeps
/// off the stairs).
class HouseRoutes {
public:
    explicit HouseRoutes(engine::Scene& scene);
    ~HouseRoutes();
    HouseRoutes(const HouseRoutes&) = delete;
    HouseRoutes& operator=(const HouseRoutes&) = delete;

    /// The walkable mesh of the house in `scene` as it stands now: its static solid colliders
    /// (standing counted furniture left out) and the `keepOut` boxes as solid blocks, sized for
    /// the player. Null when nothing can be baked (the reason is logged).
    static std::unique_ptr<engine::NavMeshData> Bake(engine::Scene& scene,
                                                     const std::vector<Box>& keepOut = {});

    /// False when the scene gave no walkable mesh; routes are then straight lines.
    bool hasMesh() const;
    /// The whole mesh, stairs included; null without one.
    const engine::NavMeshData* mesh() const { return mesh_.get(); }

    /// The route's corners, starting at `from`; a straight line without a mesh. `reached`,
    /// when given, tells whether the mesh leads all the way (else the last leg is straight).
    std::vector<engine::Vector3> Route(const engine::Vector3& from, const engine::Vector3& to,
                                       float& length, bool* reached = nullptr) const;
    /// A random walkable point within `radius` metres of `centre`, or false.
    bool RandomPoint(const engine::Vector3& centre, float radius,
                     const std::function<float()>& random01, engine::Vector3& out) const;
    /// Inside a stairs volume, where a player who stops is held in place wherever he is.
    bool OnStairs(const engine::Vector3& p) const;

private:
    static std::vector<engine::Vector3> MeshRoute(const engine::NavMeshData& mesh,
                                                  const engine::Vector3& from,
                                                  const engine::Vector3& to, float& length,
                                                  bool* reached);
    /// Whether `q` lies in (or under) a stairs volume or within the player's half-width of it.
    bool OverStairs(const engine::Vector3& q) const;
    /// Whether `route` passes over a stairs volume between its ends.
    bool CrossesStairs(const std::vector<engine::Vector3>& route) const;

    std::unique_ptr<engine::NavMeshData> mesh_;
    std::unique_ptr<engine::NavMeshData> floorMesh_;
    std::vector<Box> stairs_;
};

/// The world bounds of a box collider from its transform. (Asking the physics world for them
/// would bring every moved body up to date there and then, which a bot must never do: the game
/// has to run the same with or without it.)
Box WorldBoxOf(const engine::BoxCollider& box);

}  // namespace bot
