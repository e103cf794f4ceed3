#pragma once
#include <vector>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace engine::detail {

/// Narrowphase of a pair with a trigger on one side. A trigger only asks whether the shapes
/// overlap, so this skips Bullet's contact generation (its penetration depth search above all):
/// each step a manifold holds one point of depth below zero while its shapes overlap, and none
/// otherwise. Manifolds come and go when Bullet's own algorithms would make and drop theirs
/// (one per pair, or per child of a compound whose bounds meet the other side), so the solver
/// meets the other manifolds in the same order as with them.
class TriggerOverlapAlgorithm : public btCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                            const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
    ~TriggerOverlapAlgorithm() override;

    /// Whether the pair is one for this algorithm: a trigger on some side, every shape convex
    /// or a compound of convex children.
    static bool Handles(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
    /// Built in the dispatcher's algorithm pool.
    static btCollisionAlgorithm* Create(btCollisionDispatcher& dispatcher,
                                        const btCollisionObjectWrapper* a,
                                        const btCollisionObjectWrapper* b);

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& out) override;

private:
    /// By child of the compound side (one for a pair of plain shapes).
    std::vector<btPersistentManifold*> manifolds_;
    /// Scratch of processCollision: children whose bounds no longer meet the other side.
    std::vector<char> apart_;
};

}  // namespace engine::detail
