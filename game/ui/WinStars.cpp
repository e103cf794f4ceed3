/*
 * Shows a finished house's result on enable: FinishWin gets the active scene's build index, and
 * the tries it returns decide both the lit stars and the caption.
 */
#include "game/ui/WinStars.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneManager.h"
#include "game/level/HouseTries.h"

HS_DEFINE(WinStars, "WinStars") {
    c.Field("_stars", &WinStars::_stars)
        .Field("_triesLbl", &WinStars::_triesLbl)
        .Field("_litColor", &WinStars::_litColor)
        .Field("_dimColor", &WinStars::_dimColor);
}

void WinStars::OnEnable() {
    const int32_t tries =
        HouseTries::FinishWin(engine::SceneManager::GetActiveScene().buildIndex());
    const int lit = HouseTries::StarsFor(tries);
    // Stars light from the front of the list: 2 lit means entries 0 and 1.
    for (size_t i = 0; i < _stars.size(); ++i) {
        if (_stars[i])
            _stars[i]->SetColor(static_cast<int>(i) < lit ? _litColor : _dimColor);
    }
    if (_triesLbl)
        _triesLbl->SetText(HouseTries::Caption(tries));
}
