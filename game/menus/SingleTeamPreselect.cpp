/*
 * Shows one team's look as a picture button and lets two arrows walk through the list of looks.
 * The state is a single position, _currentPosition, which indexes both the ordered map of styles
 * and the parallel list of images; getCurrentStyle and getCurrentImage turn it into a style or a
 * file name. An arrow press goes through step, which moves the position, rebuilds the button and
 * then posts the change. A press on the picture only posts the team's index, and the listener
 * reads the look back from the chooser.
 */
#include "game/menus/SingleTeamPreselect.h"

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/menus/MenuNodes.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

namespace {

constexpr float kArrowOffset = 250;
constexpr float kNarrowArrowOffset = 160;
constexpr float kNarrowWindowWidth = 1000;
// The least room between the two choosers' inner arrows, which meet at the screen's middle, and
// between an outer arrow and the screen's edge.
constexpr float kArrowClearance = 8;
// Far above the picture button's order of 1, so the arrows stay on top each time that button is
// rebuilt.
constexpr int kArrowZ = 100;

QVGamepadButton* makeArrow() {
    return ButtonHelper::create("btnArrow_regular.png", "btnArrow_hover.png", "btnArrow_deactivated.png",
                                tern::ui::Widget::TextureResType::LOCAL);
}

}  // namespace

SingleTeamPreselect* SingleTeamPreselect::createWithTeamIndex(int teamIndex, CharAnimationStyle style,
                                                              CharAnimationStyle ignored) {
    auto* chooser = new SingleTeamPreselect();
    return tern::autoreleasedOrNull(chooser, chooser->initWithTeamIndex(teamIndex, style, ignored));
}

// Gives up the chooser's own hold on the picture button, which is separate from the one it has as
// a child.
SingleTeamPreselect::~SingleTeamPreselect() { setBtnTeam(nullptr); }

void SingleTeamPreselect::setBtnTeam(QVGamepadButton* button) { game::setRetained(_btnTeam, button); }

bool SingleTeamPreselect::initWithTeamIndex(int teamIndex, CharAnimationStyle style, CharAnimationStyle ignored) {
    if (!tern::ui::Widget::init()) return false;
    _ignoredStyle = ignored;
    _currentPosition = 0;
    _teamIndex = teamIndex;
    // The map sorts by style number, and that order is the order of the arrows. _styleList is
    // filled from it in the same order, so a position means the same entry in both.
    _styleImages = {{1, "imgTeamSelection_Reich.png"},
                    {2, "imgTeamSelection_Alakba.png"},
                    {6, "imgTeamSelection_Ravtok.png"},
                    {7, "imgTeamSelection_Kimchi.png"},
                    {9, "imgTeamSelection_Muricah.png"}};
    int count = 0;
    for (const auto& [value, image] : _styleImages) {
        _styleList.push_back(image);
        // Style 6 is the third key and gives position 2. A style that is not in the map never
        // matches, and the position stays 0.
        if (value == int(style)) _currentPosition = count;
        ++count;
    }
    if (tern::Sprite* frame = menus::addSprite(this, "shapeTeamSelection_frame.png"))
        _frameSize = frame->getContentSize();
    const float winWidth = tern::Director::getInstance()->getWinSize().width;
    float offset = winWidth < kNarrowWindowWidth ? kNarrowArrowOffset : kArrowOffset;

    // The arrow is made before the offset is final because its width limits the offset. On a
    // window 800 points wide with an arrow 100 wide, the limit is 200 - 4 - 50 - 8 = 138, which
    // replaces the narrow offset of 160.
    _backwardArrow = makeArrow();
    // The choosers stand a quarter of the screen in from its edges (4 points further in).
    offset = std::min(offset, winWidth / 4 - 4 - _backwardArrow->getContentSize().width / 2 - kArrowClearance);
    _backwardArrow->addTouchEventListener(
        [this](tern::Ref* sender, TouchEventType type) { onArrowButtonEventLeft(sender, type); });
    addChild(_backwardArrow, kArrowZ);
    _backwardArrow->setPosition(tern::Vec2(offset, 0));

    _forwardArrow = makeArrow();
    _forwardArrow->addTouchEventListener(
        [this](tern::Ref* sender, TouchEventType type) { onArrowButtonEventRight(sender, type); });
    addChild(_forwardArrow, kArrowZ);
    _forwardArrow->setPosition(tern::Vec2(-offset, 0));
    // Both arrows use the same images, so this one is turned half round to point the other way.
    _forwardArrow->setRotation(180);

    updateTeamButtonByStyle();
    return true;
}

// Counts through the map to the current position, as a map has no index: position 3 gives style 7.
CharAnimationStyle SingleTeamPreselect::getCurrentStyle() const {
    int count = 0;
    for (const auto& entry : _styleImages) {
        if (count == _currentPosition) return CharAnimationStyle(entry.first);
        ++count;
    }
    TN_ASSERT(false, "error");
    return STYLE_UNDEFINED;
}

void SingleTeamPreselect::showNext() {
    _currentPosition = (_currentPosition + 1) % int(_styleList.size());
    updateTeamButtonByStyle();
}

void SingleTeamPreselect::step(int direction) {
    const int count = int(_styleList.size());
    // Adding the count keeps the left side of % from going negative: from position 0 a step of -1
    // gives (0 - 1 + 5) % 5 = 4, the last look.
    auto move = [&] { _currentPosition = (_currentPosition + direction + count) % count; };
    move();
    // One more move is enough, because a single look is ignored and its neighbour is a different
    // one. With 6 ignored, a step forward from 2 lands on 6 and goes on to 7.
    if (getCurrentStyle() == _ignoredStyle) move();
    updateTeamButtonByStyle();
    // Posted last, since the listener asks getCurrentStyle for the new look.
    QVEventData::post(EventNames::CHANGE_TEAM, _teamIndex);
}

void SingleTeamPreselect::updateTeamButtonByStyle() {
    const std::string& image = _styleList[size_t(_currentPosition)];
    // The old button leaves the scene while _btnTeam still holds it; setBtnTeam below then lets it
    // go. In the other order the pointer to the old child would be lost and its picture would stay
    // on screen.
    if (_btnTeam) removeChild(_btnTeam, true);
    QVGamepadButton* button = ButtonHelper::create(image, image, "", TextureResType::LOCAL);
    button->setName(kTeamButtonName);
    setBtnTeam(button);
    addChild(button, 1);
    button->setPosition(tern::Vec2::ZERO);
    if (!isTeamStyle(getCurrentStyle())) {
        // The figures of the look were never made: no player can wear it, the team choice shakes.
        button->getRendererNormal()->setColor(tern::Color3B(90, 90, 90));
        // The pressed picture is dimmed as well, or the look would light up under a finger.
        button->getRendererClicked()->setColor(tern::Color3B(90, 90, 90));
        if (tern::Label* label = menus::makeLabel(kNotAvailableText, menus::kPosterFont, 40)) {
            menus::fitLabelWidth(label, button->getContentSize().width - 20);
            label->setPosition(tern::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
            label->enableShadow(tern::Color4B::BLACK, tern::Size(2, -2), 0);
            button->addChild(label);
        }
    }
    // An unavailable look keeps its listener: the press is still posted, and the parent answers it
    // by shaking the chooser.
    button->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onTeamButtonEvent(sender, type); });
}

void SingleTeamPreselect::onArrowButtonEventLeft(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (menus::isPressEnd(type)) step(-1);
}

void SingleTeamPreselect::onArrowButtonEventRight(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (menus::isPressEnd(type)) step(+1);
}

void SingleTeamPreselect::onTeamButtonEvent(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (menus::isPressEnd(type)) {
        QVEventData::post(EventNames::SELECT_TEAM, _teamIndex);
    }
}
