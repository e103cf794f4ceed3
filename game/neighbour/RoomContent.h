#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"

class IAvailable;

// A room's trigger volume: its furniture reacts to weapon contacts only while the player is in
// the room. The start state (isActivate) is applied 100 ms after the first frame.
class RoomContent : public engine::Behaviour {
    HS_OBJECT(RoomContent, engine::Behaviour)

    bool IsActivate() const { return isActivate; }
    const std::vector<engine::Ref<IAvailable>>& Content() const { return _roomContent; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // On() for the furniture, then for the compound adapters.
    void RoomActivate();
    void RoomTurnOff();

private:
    static engine::Task StartDelayed(engine::Ref<RoomContent> room);
    void Forget(IAvailable* item);

    std::vector<engine::Ref<IAvailable>> _roomContent;
    // Adapters delete their own objects when done; they stay listed.
    std::vector<engine::Ref<IAvailable>> _multiplyContent;
    bool isActivate = false;
};
