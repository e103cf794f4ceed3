#pragma once

#include "engine/animation/VirtualCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"

class MatrixBlender;

// Answers the blender's second half by turning the real camera to perspective and handing over
// from the orthographic to the perspective virtual camera.
class CameraSwitch : public engine::Behaviour {
    HS_OBJECT(CameraSwitch, engine::Behaviour)

    bool IsBusy() const { return _isBusy; }

    void Start() override;

    // Starts a hand-over with lens `fov` unless one is in progress.
    void OrtoToPerspective(float fov);
    void OrtoToPerspectiveSingleCam();

private:
    engine::Routine SwitchToPerspective(float fov);

    engine::Ref<engine::Camera> _ortoCam;
    engine::Ref<engine::VirtualCamera> _ortoVcam;
    engine::Ref<MatrixBlender> _blender;
    engine::Ref<engine::VirtualCamera> _perspectiveVcam;
    bool _isBusy = false;
};
