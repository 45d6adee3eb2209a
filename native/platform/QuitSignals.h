#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl-C, the terminal closing) end the game
// as closing its window does: the handler only asks the frame loop to end (Application::requestClose),
// and the loop's end takes the window's way out, a host's goodbye to its clients and the saves in
// flight included, status 0. Those that come within half a second of the first are the same request
// (a logout's SIGTERM and SIGHUP, a closed terminal's two SIGHUPs); one that comes later while the
// game closes ends it at once, by the signal's own action (a player's second Ctrl-C). A signal ignored
// when the program started (nohup, a background job) stays ignored. SIGPIPE is caught and does
// nothing: a write to a reader that went (`| tee log` ended) fails, and the game goes on.
class QuitSignals {
public:
    // Main thread, before the frame loop.
    static void install();
    // The first of them received since install; 0 for none.
    static int received();
    // "SIGTERM", "SIGINT" or "SIGHUP"; "a signal" for any other number.
    static const char* name(int number);
};
