/*
 * Builds both projection matrices once in Start from the screen's shape and the lens fields, then
 * asks the blender to move between them on each Switch. Later changes to the fields or the screen
 * do not reach the stored matrices.
 */
#include "game/camera/PerspectiveSwitcher.h"

#include "engine/core/Registration.h"
#include "engine/render/Screen.h"
#include "game/camera/MatrixBlender.h"

HS_DEFINE(PerspectiveSwitcher, "PerspectiveSwitcher") {
    c.Field("camera", &PerspectiveSwitcher::camera)
        .Field("_duration", &PerspectiveSwitcher::_duration)
        .Field("fov", &PerspectiveSwitcher::fov)
        .Field("near", &PerspectiveSwitcher::near)
        .Field("far", &PerspectiveSwitcher::far)
        .Field("orthographicSize", &PerspectiveSwitcher::orthographicSize)
        .Method("Switch", &PerspectiveSwitcher::Switch);
}

void PerspectiveSwitcher::Start() {
    aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // With a size of 50 and an aspect of 0.5 the view spans -25 to 25 across and -50 to 50 up.
    ortho = engine::Matrix4x4::Ortho(-orthographicSize * aspect, orthographicSize * aspect,
                                     -orthographicSize, orthographicSize, near, far);
    perspective = engine::Matrix4x4::Perspective(fov, aspect, near, far);
    orthoOn = true;
    blender = GetComponent<MatrixBlender>();
}

void PerspectiveSwitcher::Switch() {
    const bool wasOrtho = orthoOn;
    orthoOn = !orthoOn;
    blender->BlendToMatrix(wasOrtho ? perspective : ortho, _duration);
}
