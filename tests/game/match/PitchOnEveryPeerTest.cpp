// What the host puts on the pitch as its match starts (the team doormats) reaches a client whose world
// is built from the map later: the host sends it to that client with its first ready report.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/match/MatchSimulation.h"
#include "game/net/ClientRequests.h"
#include "game/world/MapLayer.h"
#include "support/game/LoopbackPlatform.h"

namespace game::test {
namespace {

// The add-sprite commands of the texts, in order, each without its apply time.
std::vector<std::string> addSprites(const std::vector<std::string>& texts) {
    const std::regex sprite(R"(\{"name":"AddSpriteCommand"[^}]*\})");
    const std::regex applyTime(R"("applyTime":"[0-9]+",?)");
    std::vector<std::string> found;
    for (const std::string& text : texts) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sprite); it != std::sregex_iterator(); ++it) {
            found.push_back(std::regex_replace(it->str(), applyTime, ""));
        }
    }
    return found;
}

std::vector<std::string> sentTo(const MatchSimulation& sim, const std::string& clientUID) {
    std::vector<std::string> texts;
    for (const MatchSimulation::ToOne& message : sim.sentToOne) {
        if (message.clientUID == clientUID) texts.push_back(message.text);
    }
    return texts;
}

std::string readyText(const std::string& gamepad) {
    return R"({"name":"PlayerReadyCommand","gamepadName":")" + gamepad + R"("})";
}

TEST(PitchOnEveryPeer, AClientWhoseWorldComesASecondLateGetsTheDoormatsOnce) {
    MatchSimulation sim;
    // Client "2" plays pad-01 and pad-02.
    ASSERT_TRUE(sim.start("urr.", "n..."));
    sim.frame();
    const GameElementType none = kNoElementType;
    const size_t mats =
        sim.layer->getMap()->getStaticElementListByType(ELEMENT_SENSOR_DOORMAT_TEAM0, none, none, none, none).size() +
        sim.layer->getMap()->getStaticElementListByType(ELEMENT_SENSOR_DOORMAT_TEAM1, none, none, none, none).size();
    ASSERT_GE(mats, 2u) << "a doormat for each team";
    const std::vector<std::string> atStart = addSprites(sim.broadcasts);
    ASSERT_EQ(atStart.size(), mats);
    for (const std::string& mat : atStart) EXPECT_NE(mat.find(R"("spriteNum":3)"), std::string::npos) << mat;

    // The client asks for the map after the start; its world is built a second after the map came.
    auto* request = MapCommandRequest::create();
    LoopbackPlatform::injectRequest("2", request->toString());
    sim.frames(2);
    ASSERT_FALSE(sentTo(sim, "2").empty()) << "the map went to the client";
    EXPECT_TRUE(addSprites(sentTo(sim, "2")).empty()) << "nothing of the pitch before its world is there";
    sim.frames(62);
    LoopbackPlatform::injectRequest("2", readyText("pad-01"));
    sim.frames(2);
    EXPECT_EQ(addSprites(sentTo(sim, "2")), atStart) << "the pitch the host showed at the start";

    // Its second player's ready finds the pitch there already.
    LoopbackPlatform::injectRequest("2", readyText("pad-02"));
    sim.frames(2);
    EXPECT_EQ(addSprites(sentTo(sim, "2")).size(), mats);
    EXPECT_EQ(addSprites(sim.broadcasts).size(), mats) << "the pitch went out once to everyone";
}

}  // namespace
}  // namespace game::test
