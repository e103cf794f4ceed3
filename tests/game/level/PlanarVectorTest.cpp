/*
 * Checks that dropping the height of a vector, projecting it to a plane and lifting it back agree:
 * (1, 2, 3) projects to (1, 3), which returns as (1, 0, 3), or as the original when height 2 is
 * supplied.
 */
#include <gtest/gtest.h>

#include "game/level/MathExtensions.h"
#include "game/level/Vector3Extension.h"

using engine::Vector2;
using engine::Vector3;
using Quillfence::Common::MathExtensions;

TEST(PlanarVector, FlattenProjectAndReproject) {
    struct Row {
        Vector3 world;
        Vector3 flat;
        Vector2 planar;
    };
    const Row rows[] = {
        {{1, 2, 3}, {1, 0, 3}, {1, 3}},
        {{-4, -7, 0.5f}, {-4, 0, 0.5f}, {-4, 0.5f}},
        {{0, 9, 0}, {0, 0, 0}, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.world);
        EXPECT_EQ(Vector3Extension::ExcludeY(r.world), r.flat);
        EXPECT_EQ(MathExtensions::Project(r.world), r.planar);
        EXPECT_EQ(MathExtensions::Reproject(r.planar), r.flat);
        EXPECT_EQ(MathExtensions::Reproject(r.planar, r.world.y), r.world);
    }
}
