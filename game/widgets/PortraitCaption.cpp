/*
 * Makes the caption label of a portrait, choosing both its word and its colour from one flag.
 */
#include "game/widgets/PortraitCaption.h"

#include "game/base/GameLog.h"
#include "tern/text/Label.h"

namespace PortraitCaption {

tern::Label* create(bool ready, float fontSize) {
    const char* text = ready ? kReadyText : kWaitText;
    tern::Label* label = tern::Label::createWithTTF(text, kFont, fontSize, tern::Size::ZERO,
                                                    tern::TextHAlignment::CENTER, tern::TextVAlignment::CENTER);
    // The caller has to check for null before adding the label; a missing font costs only the
    // word.
    if (!label) {
        gameLog("PortraitCaption: font %s is missing; \"%s\" left out", kFont, text);
        return nullptr;
    }
    label->setColor(ready ? tern::Color3B::WHITE : tern::Color3B(153, 153, 153));
    // The shadow falls one point to the right and one down, without blur.
    label->enableShadow(tern::Color4B::BLACK, tern::Size(1, -1), 0);
    return label;
}

}  // namespace PortraitCaption
