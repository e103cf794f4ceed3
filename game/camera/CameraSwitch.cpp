/*
 * Once the blender raises AlmostComplete, turns the real camera to perspective and ranks the
 * perspective virtual camera (2) above the orthographic one (1), with a busy flag held until the
 * routine ends.
 */
#include "game/camera/CameraSwitch.h"

#include "engine/core/Registration.h"
#include "game/camera/MatrixBlender.h"

HS_DEFINE(CameraSwitch, "CameraSwitch") {
    c.Field("_ortoCam", &CameraSwitch::_ortoCam)
        .Field("_ortoVcam", &CameraSwitch::_ortoVcam)
        .Field("_blender", &CameraSwitch::_blender)
        .Field("_perspectiveVcam", &CameraSwitch::_perspectiveVcam)
        .Method("OrtoToPerspective", &CameraSwitch::OrtoToPerspective)
        .Method("OrtoToPerspectiveSingleCam", &CameraSwitch::OrtoToPerspectiveSingleCam);
}

void CameraSwitch::Start() {
    _blender->AlmostComplete.AddListener(this, &CameraSwitch::OrtoToPerspective);
}

void CameraSwitch::OrtoToPerspective(float fov) {
    if (_isBusy) {
        return;
    }
    // Raised before the routine starts, so a call during its 0.1 s wait returns above and its
    // `fov` is dropped, not queued.
    _isBusy = true;
    StartRoutine(SwitchToPerspective(fov));
}

void CameraSwitch::OrtoToPerspectiveSingleCam() {
    _ortoCam->SetOrthographic(false);
}

engine::Routine CameraSwitch::SwitchToPerspective(float fov) {
    _ortoCam->SetOrthographic(false);
    _ortoVcam->SetPriority(1);
    _ortoVcam->SetFieldOfView(fov);
    // Both virtual cameras get the same lens, so the hand-over itself does not change the field of
    // view.
    _perspectiveVcam->SetFieldOfView(fov);
    _perspectiveVcam->SetPriority(2);
    co_await engine::WaitForSeconds(0.1f);
    _isBusy = false;
}
