/*
 * Adapts Bullet's debug draw interface to a plain list of lines. The constructor is private, so
 * Collect is the way in; drawLine fills the list, while contact points, warnings and text are
 * dropped.
 */
#pragma once
#include <vector>

#include <LinearMath/btIDebugDraw.h>

#include "engine/physics/PhysicsDebugLine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

/// Gathers Bullet's wireframe drawing of every collider as world-space lines.
class DebugLineCollector : public btIDebugDraw {
public:
    static void Collect(PhysicsWorld::Impl& w, std::vector<PhysicsDebugLine>& out);

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    explicit DebugLineCollector(std::vector<PhysicsDebugLine>& out) : out_(out) {}
    // Refers to the caller's list, which must outlive the collector.
    std::vector<PhysicsDebugLine>& out_;
    // Bullet reads this through getDebugMode to choose what it draws.
    int mode_ = DBG_DrawWireframe;
};

}  // namespace engine::detail
