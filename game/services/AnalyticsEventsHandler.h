#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

// Reports level starts and finishes to the analytics and app-events services, and starts the
// app-events service (whose cover over the game pauses it).
class AnalyticsEventsHandler : public engine::Behaviour {
    HS_OBJECT(AnalyticsEventsHandler, engine::Behaviour)

    // The handler whose creation call ran last.
    static engine::Ref<AnalyticsEventsHandler> instance;

    void Awake() override;

    // "level_start" and "level_finish".
    virtual void SendEventStart(int32_t level_number, const std::string& level_name,
                                int32_t level_count, int32_t level_loop);
    virtual void SendEventEnd(int32_t level_number, const std::string& level_name,
                              int32_t level_count, int32_t level_loop, const std::string& result,
                              int32_t time);
    // App events "Level Started", "Level Complite" and "Lose Level".
    virtual void LevelStart(int32_t start);
    virtual void EndLevel(int32_t end);
    virtual void Dead(int32_t dead);

private:
    static void InitCallback();
    static void OnHideGame(bool isGameShown);
};
