#pragma once
// The menus' screens, one row each: the event that asks for it and the poster that posts it, its
// builder, its title, where the top bar's BACK leads from it, and every way in: the places it opens
// from and what opens it there. MainScreen builds and frames every screen from its row; the top
// bar's CONTROLS and the escape key open theirs through it. A new screen is a new row, a new way
// into one a new opener of its row. MainScreen checks each screen its event opens against the rows
// (listsWayIn) and logs kUnlistedWayIn for a way no row lists. Main thread only.
#include <initializer_list>
#include <variant>
#include <vector>

#include "game/models/GameModels.h"
#include "tern/math/ternGeometry.h"

namespace tern {
class EventCustom;
class Node;
}  // namespace tern
class ClientSenders;
class ClientSession;
class CurrentMatch;
class HostSenders;
class ServerModel;

enum class Screen {
    Start,
    Hub,
    News,
    ModeSelect,
    Controls,
    TeamPreselect,
    TeamSelect,
    Subscribe,
    LevelSelect,
    HostSelect,
    ConnectionLost,
    LeaveQuestion,
};

// What a builder is handed: the roles the screens use, the room they get and the event's payload.
struct ScreenContext {
    ServerModel& server;
    CurrentMatch& match;
    ClientSession& session;
    ClientSenders& client;
    HostSenders& host;
    GameModels models;
    tern::Size size;        // the main screen's less the top bar
    tern::Size underTitle;  // the same less a title hanging under the bar
    tern::Size whole;       // the main screen's
    int payload = 0;        // how a connection ended, for the connection-lost screen
};

// Where the top bar's BACK leads from a screen.
enum class Back {
    Kept,        // the handler of the screen before stays
    Nowhere,     // BACK does nothing
    To,          // opens `backTo`
    LeavingTo,   // leaves the match being prepared, then opens `backTo`
    OpenedOver,  // the screen this one was opened over, else `backTo`
};

// Whether a screen takes this machine out of the match being prepared (giving its seats up), keeps
// it there (HOW TO PLAY opened from it follows), does as the screen it was opened over did, or
// neither (the first screen and the leave question).
enum class Lobby { Leaves, Stays, AsOpenedOver, Untouched };

// The places of the hand-over and the match, which are no rows (SELECT PLAYERS' START and the host's
// start lead into them): the screens a match shows over its world, the match with whatever stands
// over it, and the loading picture before it. A control or an event there may open a screen of this
// table.
enum class InMatch {
    Menu,          // a joined player's menu: the escape key in a match
    PausedByHost,  // the host's pause (the host's escape key), on every machine of the match
    ResultTable,   // at the match's end
    CampaignWon,   // a campaign level won; nothing shows it while no screen starts the campaign
    Any,           // the match, with nothing or any of the above over it
    Loading,       // the loading picture, from SELECT PLAYERS until the match is on stage
};

// Where a player stands: a screen of this table, or a place of the hand-over and the match.
using Place = std::variant<Screen, InMatch>;

// One way to a screen: a control on place `from` that opens it. `control` is what a player reads on
// the button (or the button's name), or one of the words below.
struct ScreenOpener {
    Place from;
    const char* control;
};

struct ScreenRow {
    Screen screen;
    // The screen's name in log lines.
    const char* name;
    // The event MainScreen answers with this screen; null for the first screen, which it builds itself.
    const char* event;
    // Posts the event through the screen flow it is handed; null where nothing posts it.
    void (*open)(ScreenFlow& flow);
    // The event's payload the builder is handed; null for none.
    int (*payload)(tern::EventCustom* event);
    // Autoreleased screen, or null. For the leave question: the overlay over the whole main screen.
    tern::Node* (*build)(const ScreenContext& context);
    // The top bar's title; null hides the bar.
    const char* title;
    // CONTROLS on the bar: 1 shown, 0 hidden, -1 left as it was.
    int controls;
    Back back;
    Screen backTo;
    Lobby lobby;
    bool menuMusic;
    // The built screen fills the room under the title rather than under the bar.
    bool underTitle;
    // A screen over the current one (toggled by its event) rather than in its place.
    bool overlay;
    std::vector<ScreenOpener> openers;
    // Set for a screen nothing in the game opens: says so (and what a programmer may do).
    const char* nothingOpens;
};

namespace screens {

// The start screen's own move on to the hub, StartLayer::kAutoAdvanceSeconds after it came.
inline constexpr const char* kStartScreenTimer = "the start screen's time";
// The top bar's CONTROLS button, on any screen that shows it.
inline constexpr const char* kControlsButton = "CONTROLS";
// The escape key (or a gamepad's start) outside a match.
inline constexpr const char* kEscapeKey = "the escape key";
// A connection to the host lost (the host gone, or it refused this client).
inline constexpr const char* kHostLost = "the host lost";
// The host's command that takes every machine of the match back to the player selection: its
// REMATCH on its result table.
inline constexpr const char* kHostRematch = "the host's rematch";
// A host found on the network, its row under JOIN pressed, and its answer: a match being prepared.
inline constexpr const char* kHostJoined = "a host joined";
// The same host's answer when its match has begun: too late to join.
inline constexpr const char* kJoinTooLate = "a join too late";
// The escape key on the player selection of a host that began the match and has not sent its map.
inline constexpr const char* kEscapeWithoutMap = "the escape key while the host's map has not come";
// The hand-over could build no match screen (MatchContainerCreators gave none).
inline constexpr const char* kNoMatchScreen = "a match screen that cannot be built";
// Where the escape key leads outside a match, and while a host has not sent its map.
inline constexpr Screen kEscapeOpens = Screen::LeaveQuestion;
inline constexpr Screen kEscapeWithoutMapOpens = Screen::ModeSelect;

// Every row, in the order of the Screen enum.
const std::vector<ScreenRow>& rows();
const ScreenRow& row(Screen screen);
// Whether `to`'s row lists a way in from `from`: an opener there (in the match, InMatch::Any and each
// screen over it stand for one another, as MainScreen does not tell them apart). The top bar's BACK
// is no opener: MainScreen leads it where the row's `back` and `backTo` say, without an event.
bool listsWayIn(const Place& from, Screen to);
// The log line's words for a screen opened by a way no row lists.
inline constexpr const char* kUnlistedWayIn = "a way in that no row of the screen table lists";
const char* nameOf(const Place& place);
// Posts the screen's event through `flow`; nothing for a screen without a poster.
void open(Screen screen, ScreenFlow& flow);

}  // namespace screens
