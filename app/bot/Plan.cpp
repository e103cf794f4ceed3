/*
 * Passes a route to the neighbour's forecast with this situation's pace and zones.
 */
#include "app/bot/Plan.h"

#include "app/bot/NeighbourForecast.h"

namespace bot {

bool Situation::Safe(const std::vector<engine::Vector3>& route, float stay) const {
    return neighbour.RouteIsSafe(route, stay, playerSpeed, hiding);
}

}  // namespace bot
