/*
 * Pins down the matrix conventions and checks construction, inversion, projection and
 * decomposition against them. Storage is by column, vectors multiply from the right, and both
 * camera and view space look along +z. Several tests build a matrix in two ways, or undo it, and
 * compare the results with NearMatrix; others push known points through and compare with Near. The
 * camera tests chain the pieces: LookAt places the camera, its inverse gives the view, and
 * Perspective goes to the left of that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAssert.h"
#include "engine/math/Matrix4x4.h"

using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

// Uses an absolute tolerance per element and reports the first one that exceeds it. The index
// printed is in storage order, column * 4 + row.
testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance) {
            return testing::AssertionFailure() << "element " << i << ":\n" << a << "\nvs\n" << b;
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace

TEST(Matrix4x4, IsColumnMajor) {
    // Translation sits in column 3, which is elements 12 to 14. The call operator takes row first,
    // so (0, 3) reads m[12].
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
    // Forward is scaled to (0, 0, 4), turned by the yaw to (4, 0, 0), then moved to (5, 2, 3).
    // Another order would give a different point.
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 3, 4});
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward), {1 + 4, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::up), {1, 2 + 3, 3}));
    // Directions ignore the translation: right becomes (2, 0, 0) and the yaw turns it to (0, 0,
    // -2).
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::right), {0, 0, -2}));
    // The rightmost factor acts first, so scale stands last in the product.
    const Matrix4x4 product = Matrix4x4::Translate({1, 2, 3}) *
                              Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                              Matrix4x4::Scale({2, 3, 4});
    EXPECT_TRUE(NearMatrix(product, m, 1e-5f));
}

TEST(Matrix4x4, InverseOfInvertibleMatrices) {
    // The set includes a mirrored transform and a perspective matrix. The latter's bottom row is
    // not (0, 0, 0, 1), so an inverse limited to affine matrices would fail here.
    const Matrix4x4 rows[] = {
        Matrix4x4::identity,
        Matrix4x4::TRS({1, -2, 30}, Quaternion::Euler(10, 20, 30), {1, 2, 0.5f}),
        Matrix4x4::TRS({0, 5, 0}, Quaternion::Euler(-80, 170, 5), {-1, 1, 3}),
        Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
        Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 50),
    };
    for (const Matrix4x4& m : rows) {
        SCOPED_TRACE(testing::Message() << m);
        // Both orders are checked because matrix multiplication does not commute.
        EXPECT_TRUE(NearMatrix(m * m.inverse(), Matrix4x4::identity, 1e-4f));
        EXPECT_TRUE(NearMatrix(m.inverse() * m, Matrix4x4::identity, 1e-4f));
    }
}

TEST(Matrix4x4, InverseOfSingularMatrixIsZero) {
    // Scaling y by 0 flattens space and makes the determinant 0, so no inverse exists. Callers get
    // the zero matrix as the signal.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
    EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, DeterminantAndTranspose) {
    // Rotation and translation leave volume unchanged, so the scales alone count: 2 * 3 * 4 = 24.
    // Mirroring one axis, as in the next check, makes the sign negative.
    EXPECT_NEAR(Matrix4x4::TRS({4, 5, 6}, Quaternion::Euler(30, 60, 90), {2, 3, 4}).determinant(),
                24.0f, 1e-3f);
    EXPECT_NEAR(Matrix4x4::Scale({-1, 1, 1}).determinant(), -1.0f, 1e-6f);
    const Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(m.transpose().GetRow(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.transpose().transpose(), m);
}

// Perspective camera looking down +z: the frustum corners land on the NDC cube corners.
TEST(Matrix4x4, PerspectiveMapsFrustumToClipCube) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 100;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the visible height at depth 1, about 0.577 for 60 degrees. Multiplying by a depth gives
    // the frustum edge there, and by aspect as well the side edge.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    struct Row {
        Vector3 view, ndc;
    };
    // The row at depth 10 takes its expected z from the matrix itself, so it tests just x and y.
    // The near and far rows fix z at -1 and 1.
    const Row rows[] = {
        {{0, 0, zNear}, {0, 0, -1}},
        {{0, 0, zFar}, {0, 0, 1}},
        {{halfHeight * aspect * 10, halfHeight * 10, 10}, {1, 1, p.MultiplyPoint({0, 0, 10}).z}},
        {{-halfHeight * aspect * zFar, -halfHeight * zFar, zFar}, {-1, -1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.view);
        EXPECT_TRUE(Near(p.MultiplyPoint(r.view), r.ndc, 1e-4f));
    }
    // Depth increases with distance.
    EXPECT_LT(p.MultiplyPoint({0, 0, 2}).z, p.MultiplyPoint({0, 0, 3}).z);
    // Clip w is the view depth.
    EXPECT_NEAR((p * Vector4(1, 2, 7, 1)).w, 7.0f, 1e-6f);
}

TEST(Matrix4x4, OrthoMapsBoxToClipCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-2, 6, -1, 3, 0.1f, 100);
    EXPECT_TRUE(Near(o.MultiplyPoint({6, 3, 100}), {1, 1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, 0.1f}), {-1, -1, -1}));
    // The centre of the box: x (-2 + 6) / 2 = 2, y (-1 + 3) / 2 = 1 and z (0.1 + 100) / 2 = 50.05.
    EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, 50.05f}), {0, 0, 0}));
}

// A camera placed with LookAt: its inverse is the view matrix. The world's +x shows on the
// right of the screen when looking down +z.
TEST(Matrix4x4, LookAtViewProjectsAKnownPoint) {
    const Matrix4x4 cameraToWorld = Matrix4x4::LookAt({0, 0, -10}, Vector3::zero, Vector3::up);
    const Matrix4x4 viewProjection =
        Matrix4x4::Perspective(90, 1, 1, 100) * cameraToWorld.inverse();
    EXPECT_NEAR(viewProjection.MultiplyPoint({0, 0, 0}).x, 0.0f, 1e-6f);
    // A 90 degree view is as wide to each side as it is deep. The origin plane is 10 in front of
    // the camera, so x = 10 lies exactly on the right edge.
    EXPECT_TRUE(Near(viewProjection.MultiplyPoint({10, 0, 0}),
                     {1, 0, viewProjection.MultiplyPoint({0, 0, 0}).z}));
    EXPECT_GT(viewProjection.MultiplyPoint({0, 1, 0}).y, 0.0f);

    // Looking back at the origin from +x: world +z is now on the screen's right.
    const Matrix4x4 side = Matrix4x4::LookAt({10, 0, 0}, Vector3::zero, Vector3::up).inverse();
    // This is view space without projection: the point is 1 to the right and 10 ahead, with depth
    // positive.
    EXPECT_TRUE(Near(side.MultiplyPoint({0, 0, 1}), {1, 0, 10}));
}

TEST(Matrix4x4, DecomposesRotationAndScale) {
    struct Row {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // A mirrored matrix does not reveal which axis was flipped, since a different rotation can
    // absorb the change. The last row requires the negative sign to be reported on x.
    const Row rows[] = {
        {{1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 1, 1}},
        {{0, 0, 0}, Quaternion::Euler(-80, 170, 5), {2, 0.5f, 3}},
        {{-4, 0, 9}, Quaternion::Euler(0, 45, 0), {-2, 1, 1}},  // mirrored
    };
    for (const Row& r : rows) {
        const Matrix4x4 m = Matrix4x4::TRS(r.position, r.rotation, r.scale);
        EXPECT_TRUE(Near(m.GetPosition(), r.position));
        EXPECT_TRUE(Near(m.lossyScale(), r.scale));
        EXPECT_TRUE(SameRotation(m.rotation(), r.rotation));
        // Rebuilding from the extracted parts must reproduce the matrix, which checks that
        // rotation and scale agree with each other.
        EXPECT_TRUE(
            NearMatrix(Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-5f));
    }
}
