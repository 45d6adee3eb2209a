/*
 * Collects three shared instances into one struct of references; the braces fetch GlobalLevelModel
 * first.
 */
#include "game/models/GameModels.h"

#include "game/models/GlobalLevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"

GameModels GameModels::shared() {
    return {*GlobalLevelModel::sharedInstance(), *UsageLog::sharedInstance(), *ScreenFlow::sharedInstance()};
}
