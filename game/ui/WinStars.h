#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// The win card's stars: lit by the tries the house took (HouseTries), with the tries written
// under them. Sits on the win panel and fills in as the panel opens.
class WinStars : public engine::Behaviour {
    HS_OBJECT(WinStars, engine::Behaviour)

    void OnEnable() override;

private:
    std::vector<engine::Ref<engine::UiImage>> _stars;
    engine::Ref<engine::Text> _triesLbl;
    engine::Color _litColor{1.0f, 0.82f, 0.25f, 1.0f};
    engine::Color _dimColor{0.55f, 0.58f, 0.66f, 0.35f};
};
