#include "game/services/AnalyticsEventsHandler.h"

#include "engine/core/Registration.h"

engine::Ref<AnalyticsEventsHandler> AnalyticsEventsHandler::instance;

HS_DEFINE(AnalyticsEventsHandler, "AnalyticsEventsHandler") {
    c.Method("LevelStart", &AnalyticsEventsHandler::LevelStart)
        .Method("EndLevel", &AnalyticsEventsHandler::EndLevel)
        .Method("Dead", &AnalyticsEventsHandler::Dead);
}

void AnalyticsEventsHandler::Awake() {
    instance = this;
}

// The engine has no analytics or app-events services yet: the events have nowhere to go.
void AnalyticsEventsHandler::SendEventStart(int32_t level_number, const std::string& level_name,
                                            int32_t level_count, int32_t level_loop) {
    (void)level_number;
    (void)level_name;
    (void)level_count;
    (void)level_loop;
}

void AnalyticsEventsHandler::SendEventEnd(int32_t level_number, const std::string& level_name,
                                          int32_t level_count, int32_t level_loop,
                                          const std::string& result, int32_t time) {
    (void)level_number;
    (void)level_name;
    (void)level_count;
    (void)level_loop;
    (void)result;
    (void)time;
}

void AnalyticsEventsHandler::LevelStart(int32_t start) {
    (void)start;
}

void AnalyticsEventsHandler::EndLevel(int32_t end) {
    (void)end;
}

void AnalyticsEventsHandler::Dead(int32_t dead) {
    (void)dead;
}
