// A computer player wedged between obstacles of a real map gets out and reaches the ball: a hosted
// match on the test clock, its commands applied and its bodies stepped as in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <box2d/box2d.h>

#include "game/elements/CharElementLayer.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/match/MatchTestSupport.h"
#include "game/world/MapLayer.h"

namespace game::test {
namespace {

struct NpcWayRoundTest : MatchTest {
    DefaultElementLayer* only(GameElementType kind, int team) {
        for (DefaultElementLayer* e : layer->getMap()->getElementLayerListByType(kind, kNoElementType, kNoElementType,
                                                                                 kNoElementType, kNoElementType)) {
            auto* moveable = dynamic_cast<MoveableElementLayer*>(e);
            if (team < 0 || (moveable && moveable->getTeamIndex() == team)) return e;
        }
        return nullptr;
    }
};

// On the larger generated map a barrel stands diagonally beside a one-tile stone block, 13 points apart
// at their nearest: too narrow for a player. A player in the corner they make, running for a ball on
// the other side, used to push into it until the match ended.
TEST_F(NpcWayRoundTest, APlayerWedgedBetweenABarrelAndAStoneReachesTheBallWithinSixSeconds) {
    sim.seed = 1;  // its draw picks the larger map
    startMatch("n...", "....", 3600 * 1000);
    frames(120);
    MapLayer* map = layer->getMap();
    ASSERT_TRUE(map->getSize().equals(tern::Size(2880, 1984))) << "the seed no longer picks dmk-map-2-regular.tmx";
    auto* npc = dynamic_cast<CharElementLayer*>(only(ELEMENT_NPC_SOLDIER, 0));
    auto* ball = dynamic_cast<SoccerBallElementLayer*>(only(ELEMENT_SOCCER_BALL, -1));
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(ball, nullptr);
    // The barrel's middle is (2080, 1376), the stone covers (1984..2048, 1280..1344).
    struct Case {
        const char* corner;
        tern::Vec2 player;
        tern::Vec2 ball;
    };
    const Case cases[] = {
        {"below the barrel, right of the stone", {2082, 1310}, {1700, 1700}},
        {"above the stone, left of the barrel", {2014, 1378}, {2400, 1000}},
    };
    for (const Case& c : cases) {
        npc->setPosition(c.player);
        ball->setPosition(c.ball);
        ball->getBody()->SetLinearVelocity(b2Vec2(0, 0));
        // The ball touched: its middle within both radii and a little more of the player's.
        float seconds = 0.0f;
        while (seconds < 6.0f && npc->getPosition().distance(ball->getPosition()) > 100.0f) {
            frame(16);
            seconds += 0.016f;
        }
        EXPECT_LT(seconds, 6.0f) << c.corner << ": still " << npc->getPosition().distance(ball->getPosition())
                                 << " points from the ball, at (" << npc->getPosition().x << ", "
                                 << npc->getPosition().y << ")";
    }
}

}  // namespace
}  // namespace game::test
