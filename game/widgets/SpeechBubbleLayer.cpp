/*
 * Reveals a text byte by byte inside a box that already has its final size. initWithText builds
 * box and label, then hands over to updateText, which measures the whole text, blanks the label
 * and schedules update. From then on _revealIndex drives everything: update moves it through
 * _fullText and sets it to -1 at the end.
 */
#include "game/widgets/SpeechBubbleLayer.h"

#include "game/base/GameLog.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

SpeechBubbleLayer::SpeechBubbleLayer() { gameLogLifecycle("SpeechBubbleLayer", "constructor"); }
SpeechBubbleLayer::~SpeechBubbleLayer() { gameLogLifecycle("SpeechBubbleLayer", "destructor"); }

SpeechBubbleLayer* SpeechBubbleLayer::createWithText(const std::string& text) {
    auto* bubble = new SpeechBubbleLayer();
    if (!bubble->initWithText(text)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool SpeechBubbleLayer::initWithText(const std::string& text) {
    if (!tern::Layer::init()) return false;
    tern::LayerColor* box = tern::LayerColor::create(tern::Color4B::WHITE, 1.0f, 1.0f);
    box->setTag(kBoxTag);
    addChild(box);
    tern::Label* label = tern::Label::createWithTTF("", "fonts/Poster.ttf", 12.0f, tern::Size::ZERO,
                                                    tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    if (!label) {
        gameLog("SpeechBubbleLayer::initWithText fonts/Poster.ttf not found; the system font is used");
        label = tern::Label::createWithSystemFont("", "", 12.0f);
    }
    label->setDimensions(200.0f, 0.0f);
    label->setTextColor(tern::Color4B::BLACK);
    label->setTag(kLabelTag);
    addChild(label);
    box->setVisible(false);
    _revealIndex = 0;
    _revealDelay = 1.5f;
    updateText(text);
    return true;
}

// Looks up box and label by tag, so initWithText adds both before calling it. _revealDelay is left
// alone: once it has run out, a new text starts on the next update.
void SpeechBubbleLayer::updateText(const std::string& text) {
    _fullText = text;
    _shownText.clear();
    // Nothing to write: the reveal would read past the end of the text.
    _revealIndex = text.empty() ? -1 : 0;
    auto* label = static_cast<tern::Label*>(getChildByTag(kLabelTag));
    // The whole text is set just to be measured.
    label->setString(text);
    tern::Size size = label->getContentSize();
    label->setPosition(tern::Vec2(size.width / 2.0f, size.height / 2.0f));
    label->setString("");
    getChildByTag(kBoxTag)->setContentSize(size);
    // Drops a reveal still running; an empty text then stays unscheduled.
    unscheduleUpdate();
    if (_revealIndex >= 0) scheduleUpdate();
}

void SpeechBubbleLayer::update(float dt) {
    _revealDelay -= dt;
    if (_revealDelay > 0.0f || _revealIndex < 0) return;
    getChildByTag(kBoxTag)->setVisible(true);
    _shownText.push_back(_fullText[size_t(_revealIndex)]);
    ++_revealIndex;
    // One byte per frame, but the label gets whole characters only: a character of several bytes
    // shows on the frame of its last byte.
    const bool midCharacter = _revealIndex < int(_fullText.size()) &&
                              (static_cast<unsigned char>(_fullText[size_t(_revealIndex)]) & 0xC0) == 0x80;
    if (!midCharacter) static_cast<tern::Label*>(getChildByTag(kLabelTag))->setString(_shownText);
    if (_revealIndex >= int(_fullText.size())) {
        unscheduleUpdate();
        _revealIndex = -1;
    }
}
