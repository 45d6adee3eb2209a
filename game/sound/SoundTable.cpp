/*
 * Expands kSoundRows once into a map of file lists, and answers kind and gain queries by scanning
 * the rows themselves.
 */
#include "game/sound/SoundTable.h"

const SoundTable& getSoundTable() {
    static const SoundTable table = [] {
        SoundTable rows;
        for (const SoundRow& row : kSoundRows) {
            std::vector<std::string>& files = rows[row.id];
            // Shot gun (first 1, count 3) yields shot_gun1.wav to shot_gun3.wav; a row with first
            // 0 yields its bare stem.
            for (int i = 0; i < row.count; ++i) files.push_back(row.file(i));
        }
        return rows;
    }();
    return table;
}

const SoundRow* findSoundRow(SoundID id) {
    for (const SoundRow& row : kSoundRows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

bool isMusicSound(SoundID id) {
    const SoundRow* row = findSoundRow(id);
    return row && row->kind == SoundKind::Music;
}

bool isLoopingSound(SoundID id) {
    const SoundRow* row = findSoundRow(id);
    return row && row->kind == SoundKind::Loop;
}

float soundGain(SoundID id) {
    const SoundRow* row = findSoundRow(id);
    return row ? row->gain : 1.0f;
}
