/*
 * Puts a title chosen from the loss code and a single quit button over a layer that swallows
 * touches. The same code picks the logged line and the visible title through titleFor, so the two
 * agree. The button's handler uses the server to leave the match and the flow to change screens;
 * both are held by reference and must outlive this layer.
 */
#include "game/menus/ConnectionLostLayer.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/flow/LevelCommands.h"
#include "game/menus/MenuNodes.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/OpeningFocus.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/text/Label.h"

namespace {

// The button's least width: a label needing 180 still gets 250, one needing 310 keeps 310.
constexpr float kQuitWidth = 250;

}  // namespace

ConnectionLostLayer* ConnectionLostLayer::createWithSize(ServerModel& server, ScreenFlow& flow, const tern::Size& size,
                                                         int loss) {
    auto* layer = new ConnectionLostLayer(server, flow);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size, loss));
}

// Returns string literals, so the pointer stays valid without an owner. LevelObserver also passes
// LOST_BY_CLIENT and LOST_BY_HOST, which have no case of their own and get the general title, as
// does any unknown code.
const char* ConnectionLostLayer::titleFor(int loss) {
    switch (loss) {
    case ServerModel::NO_MAP_FROM_HOST:
        return "THE HOST DID NOT SEND THE MATCH";
    case ServerModel::HOST_MAP_UNREADABLE:
        return "THE MAP OF THE HOST COULD NOT BE READ";
    case ServerModel::HOST_SENT_TOO_MUCH:
        return "THE HOST SENT TOO MUCH";
    case ServerModel::HOST_LEFT:
        return "THE HOST LEFT THE MATCH";
    case ServerModel::LINK_TOO_SLOW:
        return "YOUR LINK TO THE HOST WAS TOO SLOW";
    case ServerModel::RELAY_LINK_TOO_SLOW:
        return "YOUR LINK TO THE RELAY WAS TOO SLOW";
    default:
        return "SERVER CONNECTION LOST";
    }
}

ConnectionLostLayer::ConnectionLostLayer(ServerModel& server, ScreenFlow& flow) : _server(server), _flow(flow) {
    gameLogLifecycle("ConnectionLostLayer", "constructor");
}

ConnectionLostLayer::~ConnectionLostLayer() { gameLogLifecycle("ConnectionLostLayer", "destructor"); }

bool ConnectionLostLayer::initWithSize(const tern::Size& size, int loss) {
    if (!tern::ui::Widget::init()) return false;
    // The darkening layer is 200 taller than the screen it is given, and goes in first so that
    // title and button are drawn over it.
    addChild(SwallowColorLayer::createWithSize(tern::Size(size.width, size.height + 200)));
    // What the player reads, for the played checks.
    gameLog("ConnectionLostLayer shows: %s", titleFor(loss));
    // Without a label the screen still opens, with its button as the way out.
    if (tern::Label* title = menus::makeLabel(titleFor(loss), menus::kPosterFont, 40)) {
        addChild(title);
        // Measured from the top by the title's own height: a title 50 high in a layer 720 high is
        // placed at 660.
        title->setPosition(size.width / 2, size.height - title->getContentSize().height - 10);
    }
    _layerSize = size;
    QVGamepadButton* quit = ButtonHelper::createWithLabel("QUIT LEVEL", 40);
    // 250 wide, or as wide as the factory made it for a label that needs more.
    const tern::Size made = quit->getContentSize();
    quit->setContentSize(tern::Size(std::max(kQuitWidth, made.width), made.height));
    quit->setTouchEnabled(true);
    quit->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onQuitLevel(sender, type); });
    quit->setPosition(tern::Vec2(_layerSize.width / 2, _layerSize.height / 2));
    addChild(quit);
    // The screen's one choice: a player's first press takes it, once the screen has slid in.
    OpeningFocus::give(quit);
    return true;
}

void ConnectionLostLayer::onQuitLevel(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // Touch events other than the end of a press are ignored, so one press quits once.
    if (!menus::isPressEnd(type)) return;
    // The match is quit before the mode selection is requested, the order LevelObserver also uses
    // when escape leaves a match without a map. The screen change comes last, so nothing here
    // touches this layer after it.
    QuitLevelCMD::createAndRun(_server);
    _flow.showModeSelect();
}
