#include "game/app/TestCases.h"

#include "game/app/FirstScene.h"
#include "game/base/GameLog.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kDegPerRad = 57.29577951308232;

double arcDegrees(double startDeg, double targetDeg) {
    return double(TestCases::shortestArc(float(startDeg * kRadPerDeg), float(targetDeg * kRadPerDeg))) * kDegPerRad;
}

}  // namespace

TestCases::TestCases() {
    gameLogLifecycle("TestCases", "constructor");
    gameLog("shortestArc(-1,1) = %f ", arcDegrees(-1, 1));
    gameLog("shortestArc(370,20) = %f ", arcDegrees(370, 20));
    gameLog("shortestArc(20,40) = %f ", arcDegrees(20, 40));
    gameLog("shortestArc(40,20) = %f ", arcDegrees(40, 20));
    gameLog("shortestArc((-1+360*2),1+(360*2)) = %f ", arcDegrees(-1 + 360 * 2, 1 + 360 * 2));
}

TestCases::~TestCases() { gameLogLifecycle("TestCases", "destructor"); }

float TestCases::shortestArc(float start, float target) { return FirstScene::shortestArc(start, target); }
