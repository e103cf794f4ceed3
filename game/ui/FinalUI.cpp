/*
 * Opens the win or lose panel at the end of a level and counts play time while levelGo is set.
 * ShowWin and ShowLoose both go through OpenPanel, which refuses while either panel is up and
 * reports whether it opened one, so their own follow-up steps run only for a panel that really
 * opened.
 */
#include "game/ui/FinalUI.h"

#include <cmath>
#include <utility>

#include "engine/core/Registration.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/level/HouseTries.h"
#include "game/level/Initializator.h"
#include "game/level/Level.h"
#include "game/level/StringExtensions.h"

namespace Quillfence::UIHandling {

HS_DEFINE(FinalUI, "FinalUI") {
    c.Field("_retryButton", &FinalUI::_retryButton)
        .Field("_continueButton", &FinalUI::_continueButton)
        .Field("_winImage", &FinalUI::_winImage)
        .Field("_loseImage", &FinalUI::_loseImage)
        .Field("_sliderAnim", &FinalUI::_sliderAnim)
        .Field("_winDamageLbl", &FinalUI::_winDamageLbl)
        .Field("_looseDamageLbl", &FinalUI::_looseDamageLbl)
        .Method("ShowWin", &FinalUI::ShowWin)
        .Method("ShowLoose", &FinalUI::ShowLoose);
}

namespace {
void ReplaceClickList(engine::Button& button, std::function<void()> action) {
    engine::CallbackList<>& clicks = button.onClick();
    // Assigning a fresh list drops the earlier listeners, so a click runs only the action given
    // last.
    clicks = engine::CallbackList<>();
    clicks.AddListener(std::move(action));
}
}  // namespace

void FinalUI::Start() {
    levelGo = false;
    timerLevel = 0.0f;
    timeLev = 0;
}

void FinalUI::Update() {
    if (!levelGo) {
        return;
    }
    // The exact sum is kept apart from the rounded value, so rounding errors do not add up.
    timerLevel += engine::Time::deltaTime();
    // nearbyint rounds halves to even in the default rounding mode.
    timeLev = static_cast<int32_t>(std::nearbyint(timerLevel));
}

void FinalUI::SetContinueAction(std::function<void()> action) {
    ReplaceClickList(*_continueButton, std::move(action));
}

void FinalUI::SetRetryAction(std::function<void()> action) {
    ReplaceClickList(*_retryButton, std::move(action));
}

void FinalUI::ShowWin() {
    if (OpenPanel(_winDamageLbl, _winImage)) {
        Initializator::noKalash = false;
    }
}

void FinalUI::ShowLoose() {
    if (OpenPanel(_looseDamageLbl, _loseImage)) {
        // Reached only when the panel opened, so a repeated call, or one made while the win panel
        // is up, counts no further loss.
        HouseTries::CountLoss(engine::SceneManager::GetActiveScene().buildIndex());
    }
}

bool FinalUI::OpenPanel(const engine::Ref<engine::Text>& damageLabel,
                        const engine::Ref<engine::GameObject>& panel) {
    // Checks both panels, so a win and a loss cannot show together. A panel under an inactive
    // parent does not count as open.
    if (_loseImage->activeInHierarchy() || _winImage->activeInHierarchy()) {
        return false;
    }
    damageLabel->SetText(
        StringExtensions::PrettyString("", GameMeta::Level::CurrentLevel->LevelDamage, ""));
    panel->SetActive(true);
    _sliderAnim->Play();
    // Stops the count in Update, which leaves timeLev at its last value.
    levelGo = false;
    return true;
}

}  // namespace Quillfence::UIHandling
