#pragma once
// The sprite a Label hands out for one of its letters (Label::getLetter). It shares the texture atlas
// of its page's batch and its letter's quad index, so moving, colouring or hiding it rewrites the
// label's own quad for that letter; it never draws by itself. Main thread only.
#include "tern/scene/Sprite.h"

namespace tern {

class LabelLetter : public Sprite {
public:
    // Autoreleased: an empty letter (no quad), or one showing the rectangle of the page texture (hidden as
    // a node, so it is drawn only through the label's batch). Null when initialisation fails.
    static LabelLetter* create();
    static LabelLetter* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // Hides the letter in the label's quad (alpha 0); the node's own visibility is not changed.
    void setVisible(bool visible) override;
    bool isLetterVisible() const { return _letterVisible; }
    // Writes the quad, in the label's space, into the page atlas while the letter is dirty.
    void updateTransform() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    LabelLetter() = default;

protected:
    void updateColor() override;
    // True when the letter owns a quad of its atlas.
    bool hasQuad() const;

    bool _letterVisible = true;
};

}  // namespace tern
