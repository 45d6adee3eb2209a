#pragma once
// Lines about what the game refuses of the host's data: a speed below zero, a team that does not
// play, a UID that names no element. A host can send thousands of such commands a frame, so each
// kind of refusal (its format) writes at most one line a second; the next one written tells how many
// like it were held back meanwhile. What the game did with a command it took (a goal, a screen) is
// logged with gameLog and stays whole: the play scripts read those lines. The game's clock (TimeUtil's
// local one, which tests set); main thread only.
void gameRefusalLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines a host's command writes each time the game applies it (a vehicle left, a sound stopped, an
// element added): bounded as refusals are, each format its own kind. None that the play scripts read.
void gameCommandLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Every kind starts afresh, without a line: for tests, whose clocks start over.
void forgetRefusalLines();
