/*
 * Wraps the making of labels and sprites, and the reading of the match record, so that a missing
 * piece yields a fallback instead of a crash. The makers log and hand back null, which a caller
 * must test before adding the child. The readers go down from the record one pointer at a time,
 * and the first null settles the answer.
 */
#include "game/hud/HudSupport.h"

#include "game/base/GameLog.h"
#include "game/models/GlobalLevelModel.h"
#include "game/net/MatchData.h"
#include "game/widgets/SpriteHelper.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

namespace hud {

tern::Label* createLabel(const std::string& text, const char* font, float size, const char* who) {
    tern::Label* label = tern::Label::createWithTTF(text, font, size, tern::Size::ZERO, tern::TextHAlignment::LEFT,
                                                    tern::TextVAlignment::TOP);
    if (!label) gameLog("%s font %s missing; label \"%s\" left out", who, font, text.c_str());
    return label;
}

// Call it once the label has its final text, since the drop is taken from its content height: with
// top 600 and a title 40 high, y becomes 560.
void placeTitle(tern::Label* title, float width, float top) {
    title->setPosition(tern::Vec2(width / 2, top - title->getContentSize().height));
}

tern::Sprite* createSprite(const std::string& image, const char* who) {
    tern::Sprite* sprite = tern::Sprite::create(image);
    if (!sprite) gameLog("%s image %s missing; left out", who, image.c_str());
    return sprite;
}

tern::ui::Scale9Sprite* create9Sprite(const std::string& image, const tern::Size& size, const char* who) {
    // The nine-slice sprite comes back empty rather than null for a missing image.
    tern::ui::Scale9Sprite* sprite =
        tern::FileUtils::getInstance()->isFileExist(image) ? SpriteHelper::create9SpriteByName(image, size) : nullptr;
    if (!sprite) gameLog("%s image %s missing; left out", who, image.c_str());
    return sprite;
}

// Slot 0 speaks for the whole team; the styles of players in later slots do not count.
CharAnimationStyle teamStyle(MatchData* match, int teamIndex) {
    TeamSlots* team = match ? match->getTeamByIndex(teamIndex) : nullptr;
    PlayerSlotData* slot = team ? team->getSlotByIndex(0) : nullptr;
    PlayerProperties* prop = slot ? slot->getPlayerProp() : nullptr;
    return prop ? prop->charAnimationStyle : STYLE_UNDEFINED;
}

int teamScore(MatchData* match, int teamIndex) {
    // The counts' presence is tested before the read, so a record without them gives 0 for either
    // team.
    if (!match || !match->hasScores()) return 0;
    return match->getScoreByTeam(teamIndex);
}

std::string teamName(CharAnimationStyle style) { return GlobalLevelModel::getTeamNameByStyle(style); }

}  // namespace hud
