#include "game/ui/UI.h"

#include "engine/core/Registration.h"

HS_DEFINE(UI, "UI") {
    c.Field("_slider", &UI::_slider)
        .Field("_textValue", &UI::_textValue)
        .Field("_audio", &UI::_audio)
        .Field("_startShooterMode", &UI::_startShooterMode)
        .Field("_reload", &UI::_reload)
        .Field("skipLevelBut", &UI::skipLevelBut)
        .Field("goReward", &UI::goReward)
        .Field("Kalash", &UI::Kalash)
        .Field("_shooterPanel", &UI::_shooterPanel)
        .Field("_rewardedImage", &UI::_rewardedImage)
        .Field("_message", &UI::_message)
        .Field("_damageLbl", &UI::_damageLbl)
        .Field("_damageLayout", &UI::_damageLayout)
        .Field("_showBooster", &UI::_showBooster)
        .Field("_loadingScreen", &UI::_loadingScreen)
        .Field("_loadingScreenProgressBar", &UI::_loadingScreenProgressBar)
        .Field("_debugLevelNameLbl", &UI::_debugLevelNameLbl)
        .Field("_debugRewardedLbl", &UI::_debugRewardedLbl)
        .Method("SetMessage", &UI::SetMessage);
}

void UI::SetMessage(const std::string& message) {
    _message->SetText(message);
}
