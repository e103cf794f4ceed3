#pragma once
#include "engine/ui/Text.h"

namespace engine {

class Camera;

/// A text label placed in the world (floating reward numbers, name tags): drawn over the 3D
/// scene and under the canvases as the main camera sees its position, always facing the
/// screen and never hidden by geometry. The text's alignment says where the object's position
/// sits on the text (MiddleCenter: at its centre). Lines do not wrap.
class TextMesh : public Text {
    HS_OBJECT(TextMesh, Text)

    TextMesh();
    ~TextMesh() override;

    /// Metres of em height per unit of font size (font size 10 at 0.05 is half a metre); > 0.
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }

    /// Where the label lands on screen for `camera`; false when its position is behind the
    /// camera (then it is not drawn).
    bool ScreenPlacement(const Camera& camera, DrawContext& context) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float characterSize_ = 0.05f;
};

}  // namespace engine
