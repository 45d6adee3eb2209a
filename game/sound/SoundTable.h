#pragma once
// The sound rows (SoundRows.h) as the game reads them: the files of each identifier under "sounds/",
// in the order they are held, its kind and its gain.
#include <map>
#include <string>
#include <vector>

#include "game/sound/SoundRows.h"

using SoundTable = std::map<SoundID, std::vector<std::string>>;

// Every row, music included, ascending by identifier.
const SoundTable& getSoundTable();
// The identifier's row, or null for one without a row (0, 1, 7 and any number outside the rows).
const SoundRow* findSoundRow(SoundID id);
// Music rows: the first file is the looping background track.
bool isMusicSound(SoundID id);
// The one looping effect.
bool isLoopingSound(SoundID id);
// The row's gain; 1 for an identifier without a row.
float soundGain(SoundID id);
