/*
 * Lets the player choose a look for both teams and hosts a match with them. The two
 * SingleTeamPreselect children post events, and the listeners added in onEnter pass them to
 * onLookChanged and onTeamChosen. A chosen team, or the online button, ends in startMatch, which
 * checks both looks and then runs StartServerCMD, or shakes the chooser that cannot be played. A
 * failed start comes back as an event and shows a label. The chosen looks live in static members,
 * so they outlast the layer.
 */
#include "game/menus/TeamPreselectLayer.h"

#include <cctype>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/flow/StartServerCMD.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/SingleTeamPreselect.h"
#include "game/models/PlayerModel.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/AsciiCase.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/text/Label.h"

namespace {

constexpr int kShakeActionTag = 0x5a4e;
// Twenty steps of 0.02 seconds make a shake of about 0.4 seconds.
constexpr int kShakeSteps = 20;
constexpr float kShakeStepSeconds = 0.02f;
constexpr float kOnlineButtonY = 140;
// The least room between HOST ONLINE MATCH and the choosers above it.
constexpr float kOnlineButtonClearance = 8;

}  // namespace

// STYLE_UNDEFINED means that nothing has been chosen yet in this run; initWithSize then asks
// PlayerModel for the default.
CharAnimationStyle TeamPreselectLayer::predefinedStyle0 = STYLE_UNDEFINED;
CharAnimationStyle TeamPreselectLayer::predefinedStyle1 = STYLE_UNDEFINED;

TeamPreselectLayer* TeamPreselectLayer::createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                                       ClientSenders& client, ScreenFlow& flow,
                                                       const tern::Size& size) {
    auto* layer = new TeamPreselectLayer(server, match, session, client, flow);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

TeamPreselectLayer::TeamPreselectLayer(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                       ClientSenders& client, ScreenFlow& flow)
    : _server(server), _match(match), _session(session), _client(client), _flow(flow) {
    gameLogLifecycle("TeamPreselectLayer", "constructor");
}

// Releases the two choosers, which are held here in addition to being children.
TeamPreselectLayer::~TeamPreselectLayer() {
    setT0Preselect(nullptr);
    setT1Preselect(nullptr);
    gameLogLifecycle("TeamPreselectLayer", "destructor");
}

void TeamPreselectLayer::setT0Preselect(SingleTeamPreselect* chooser) { game::setRetained(_t0Preselect, chooser); }
void TeamPreselectLayer::setT1Preselect(SingleTeamPreselect* chooser) { game::setRetained(_t1Preselect, chooser); }

bool TeamPreselectLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _width = size.width;
    PlayerModel* players = PlayerModel::sharedInstance();
    // Filled in only while undefined, so that coming back to this screen shows the looks picked
    // before and not the defaults again.
    if (predefinedStyle0 == STYLE_UNDEFINED) predefinedStyle0 = players->getPredefinedCharStyleByTeamIndex(0);
    if (predefinedStyle1 == STYLE_UNDEFINED) predefinedStyle1 = players->getPredefinedCharStyleByTeamIndex(1);
    // Each chooser gets its own look first and then the other team's, which its arrows are to
    // skip. onLookChanged keeps this pair up to date afterwards.
    setT0Preselect(SingleTeamPreselect::createWithTeamIndex(0, predefinedStyle0, predefinedStyle1));
    setT1Preselect(SingleTeamPreselect::createWithTeamIndex(1, predefinedStyle1, predefinedStyle0));
    if (!_t0Preselect || !_t1Preselect) return false;
    addChild(_t0Preselect);
    addChild(_t1Preselect);
    _t0Preselect->setPosition(tern::Vec2(size.width / 4 + 4, size.height / 2));
    _t1Preselect->setPosition(tern::Vec2(size.width - size.width / 4 - 4, size.height / 2));

    // With a relay server, the match can also be hosted online (both looks as chosen here).
    if (ServerModel::isRelayAvailable()) {
        QVGamepadButton* online = ButtonHelper::createWithLabel("HOST ONLINE MATCH", 40);
        online->setName("HOST ONLINE MATCH");
        online->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onBtn(sender, type); });
        online->setPosition(tern::Vec2(size.width / 2, kOnlineButtonY));
        addChild(online);
        // On a low screen the choosers stand higher, so that the button covers neither picture's name.
        const float above = kOnlineButtonY + online->getContentSize().height / 2 + kOnlineButtonClearance +
                            _t0Preselect->getFrameSize().height / 2;
        // With a button 100 points high and a frame of 600, the choosers need 140 + 50 + 8 + 300 =
        // 498. On a screen 900 high the middle is 450, so both move up to 498; on one 1080 high
        // they stay at 540.
        if (above > size.height / 2) {
            _t0Preselect->setPositionY(above);
            _t1Preselect->setPositionY(above);
        }
    }

    _hostFailedLabel = menus::makeLabel(kHostFailedText, menus::kDisplayFont, 30);
    // Without its font the label is null and the screen works on without it; the later uses check
    // for that too.
    if (_hostFailedLabel) {
        _hostFailedLabel->setPosition(size.width / 2, 40);
        _hostFailedLabel->setVisible(false);
        addChild(_hostFailedLabel);
    }
    return true;
}

// The listeners are added here and removed in onExit, so the layer answers events only while it is
// on stage.
void TeamPreselectLayer::onEnter() {
    tern::ui::Widget::onEnter();
    tern::EventDispatcher* dispatcher = getEventDispatcher();
    auto team = [](const EventName<int>& name, tern::EventCustom* event) {
        const int index = QVEventData::read(name, event);
        // Gives -1, which the listeners ignore, for an index other than 0 or 1. An event without
        // user data is refused as well, whatever index was read from it, so it cannot pass for
        // team 0.
        return event->getUserData() && (index == 0 || index == 1) ? index : -1;
    };
    _listeners.push_back(
        dispatcher->addCustomEventListener(EventNames::SELECT_TEAM, [this, team](tern::EventCustom* event) {
            if (const int index = team(EventNames::SELECT_TEAM, event); index != -1) onTeamChosen(index);
        }));
    _listeners.push_back(
        dispatcher->addCustomEventListener(EventNames::CHANGE_TEAM, [this, team](tern::EventCustom* event) {
            if (const int index = team(EventNames::CHANGE_TEAM, event); index != -1) onLookChanged(index);
        }));
    _listeners.push_back(
        dispatcher->addCustomEventListener(EventNames::SHOW_HOST_START_FAILED, [this](tern::EventCustom*) {
            if (!_hostFailedLabel) return;
            _hostFailedLabel->setString(hostFailedText(_server.getHostStartError()));
            // An earlier, longer reason may have shrunk the label, so its scale goes back to 1
            // before the new text is fitted.
            _hostFailedLabel->setScale(1.0f);
            menus::fitLabelWidth(_hostFailedLabel, _width - 40.0f);
            _hostFailedLabel->setVisible(true);
        }));
}

// Appends the reason in capitals to the fixed text, or gives the fixed text alone when nothing of
// the reason can be shown. "Port in use" becomes the fixed text followed by ": PORT IN USE".
std::string TeamPreselectLayer::hostFailedText(const std::string& reason) {
    constexpr size_t kMaxReason = 60;
    std::string shown;
    for (char c : reason) {
        if (shown.size() >= kMaxReason) break;
        // Only printable ASCII is kept; line breaks and the bytes of other UTF-8 characters are
        // dropped. The limit of 60 counts the characters kept, so dropped ones use up no room.
        if (c >= ' ' && c <= '~') shown += tern::asciiToUpper(c);
    }
    return shown.empty() ? kHostFailedText : std::string(kHostFailedText) + ": " + shown;
}

void TeamPreselectLayer::onExit() {
    tern::ui::Widget::onExit();
    // Only this screen's listeners: a new instance sliding in while this one slides out has its own.
    for (tern::EventListenerCustom* listener : _listeners) getEventDispatcher()->removeEventListener(listener);
    _listeners.clear();
}

void TeamPreselectLayer::onLookChanged(int teamIndex) {
    const CharAnimationStyle look = chooser(teamIndex)->getCurrentStyle();
    // The teams are 0 and 1, so 1 - teamIndex is the other one. Its arrows skip this look from now
    // on, which keeps the players from stepping both teams onto the same look.
    chooser(1 - teamIndex)->ignoreStyle(look);
    (teamIndex == 0 ? predefinedStyle0 : predefinedStyle1) = look;
}

// The look and the preferred team are stored before startMatch checks anything, so they stay
// chosen even when the start is refused with a shake.
void TeamPreselectLayer::onTeamChosen(int teamIndex) {
    (teamIndex == 0 ? predefinedStyle0 : predefinedStyle1) = chooser(teamIndex)->getCurrentStyle();
    PlayerModel::sharedInstance()->preferredTeamIndex = teamIndex;
    startMatch(false);
}

// Both looks must be playable, whichever team was pressed: pressing team 1 can shake team 0's
// chooser. Team 0 is checked first, so when neither look can be played only its chooser shakes.
void TeamPreselectLayer::startMatch(bool online) {
    PlayerModel* players = PlayerModel::sharedInstance();
    const CharAnimationStyle look0 = _t0Preselect->getCurrentStyle();
    const CharAnimationStyle look1 = _t1Preselect->getCurrentStyle();
    if (!players->isValidAnimationType(look0)) return shake(_t0Preselect);
    if (!players->isValidAnimationType(look1)) return shake(_t1Preselect);
    // Hidden before the command runs, so that a failure of this attempt can bring the label back
    // with its own reason.
    if (_hostFailedLabel) _hostFailedLabel->setVisible(false);
    // Written for both kinds of match, and before the command is handed _match; otherwise a local
    // match after an online one would keep the old value.
    _match._isOnlineMultiplayer = online;
    std::vector<CharAnimationStyle> looks = {look0, look1};
    StartServerCMD::createAndRun(_server, _match, _session, _client, _flow, looks);
}

void TeamPreselectLayer::shake(tern::Node* node) {
    auto rest = _shakeRest.find(node);
    // The resting place is taken only when no shake is running. During one the node stands up to 5
    // points off in each direction, and storing that place would make the chooser drift with each
    // impatient press.
    if (rest == _shakeRest.end() || !node->getActionByTag(kShakeActionTag)) {
        _shakeRest[node] = node->getPosition();
    } else {
        // The old shake is stopped before its last step could put the node back, so the new one
        // starts from the stored place and not from where the node stands.
        node->stopActionByTag(kShakeActionTag);
    }
    const tern::Vec2 place = _shakeRest[node];
    // The place is captured by value, and each jump is measured from it rather than from the last
    // jump, so the offsets do not add up.
    auto jitter = tern::CallFuncN::create([place](tern::Node* target) {
        const float dx = 10 * NumberUtils::fRand_0_1() - 5;
        const float dy = 10 * NumberUtils::fRand_0_1() - 5;
        target->setPosition(place + tern::Vec2(dx, dy));
    });
    // Ends the sequence on the exact resting place, as the last jump leaves the node beside it.
    auto back = tern::CallFuncN::create([place](tern::Node* target) { target->setPosition(place); });
    tern::Action* action = tern::Sequence::create(
        tern::Repeat::create(tern::Sequence::create(jitter, tern::DelayTime::create(kShakeStepSeconds), nullptr),
                             kShakeSteps),
        back, nullptr);
    action->setTag(kShakeActionTag);
    node->runAction(action);
}

// Hosts online with both looks as shown; unlike a press on a team's picture, it leaves
// preferredTeamIndex alone.
void TeamPreselectLayer::onBtn(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (menus::isPressEnd(type)) startMatch(true);
}
