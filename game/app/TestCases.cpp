/*
 * Sends five fixed pairs of angles through angles::shortestArc and logs each turn in degrees; the
 * answers are only logged, not compared with expected ones.
 */
#include "game/app/TestCases.h"

#include "game/base/Angles.h"
#include "game/base/GameLog.h"

namespace {

double arcDegrees(double startDeg, double targetDeg) {
    return double(angles::shortestArc(float(startDeg * angles::kRadPerDeg), float(targetDeg * angles::kRadPerDeg))) *
           angles::kDegPerRad;
}

}  // namespace

TestCases::TestCases() {
    gameLogLifecycle("TestCases", "constructor");
    gameLog("shortestArc(-1,1) = %f ", arcDegrees(-1, 1));
    // The plain difference is -350 degrees, so a whole turn is added: about 10.
    gameLog("shortestArc(370,20) = %f ", arcDegrees(370, 20));
    gameLog("shortestArc(20,40) = %f ", arcDegrees(20, 40));
    gameLog("shortestArc(40,20) = %f ", arcDegrees(40, 20));
    gameLog("shortestArc((-1+360*2),1+(360*2)) = %f ", arcDegrees(-1 + 360 * 2, 1 + 360 * 2));
}

TestCases::~TestCases() { gameLogLifecycle("TestCases", "destructor"); }
