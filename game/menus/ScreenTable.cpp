/*
 * Builds the table of menu screens once and answers lookups from it. makeRows lists the rows,
 * rows() checks and keeps them, and the other functions read that one table, using the Screen
 * value as the index. A row carries functions rather than nodes: `open` posts the screen's event
 * through the ScreenFlow it is handed, and `build` makes the node from a ScreenContext when the
 * screen is wanted. The order of the rows must therefore follow the enum, and the table does not
 * change after the first call.
 */
#include "game/menus/ScreenTable.h"

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/HostClientSelectLayer.h"
#include "game/campaign/LevelSelect.h"
#include "game/campaign/SubscribeLayer.h"
#include "game/menus/AskLeaveAppLayer.h"
#include "game/menus/ConnectionLostLayer.h"
#include "game/menus/ExplainControls.h"
#include "game/menus/ModeSelectLayer.h"
#include "game/menus/MoreGamesLayer.h"
#include "game/menus/MoreGamesPreviewLayer.h"
#include "game/menus/SingleTeamPreselect.h"
#include "game/menus/StartLayer.h"
#include "game/menus/TeamPreselectLayer.h"
#include "game/menus/TeamSelectLayer.h"
#include "game/models/ScreenFlow.h"
#include "tern/base/Macros.h"

namespace {

// The escape key opens the leave question on every screen outside the match being prepared.
std::vector<ScreenOpener> escapeKeyOn(std::initializer_list<Screen> places) {
    std::vector<ScreenOpener> openers;
    // Each place becomes one opener with the same control word, so a new screen on which the
    // escape key asks the leave question only needs adding to the list in the LeaveQuestion row.
    // SELECT PLAYERS is not in that list: its escape opener stands in the ModeSelect row, for a
    // host whose map has not come.
    for (Screen place : places) openers.push_back({place, screens::kEscapeKey});
    return openers;
}

// The values fill ScreenRow by position, in the order its fields are declared. The three flags
// near the end are menuMusic, underTitle and overlay; swapping two of them still compiles and
// changes how the screen is framed. The lambdas capture nothing, since the fields are plain
// function pointers: whatever a builder needs has to come through ScreenContext. Where `back` is
// Kept or Nowhere, `backTo` just repeats the row's own screen as a filler.
std::vector<ScreenRow> makeRows() {
    using C = const ScreenContext&;
    // clang-format off
    return {
        {Screen::Start, "the start screen", nullptr, nullptr, nullptr,
         [](C c) -> tern::Node* { return StartLayer::createWithSize(c.models.flow, c.size); },
         nullptr, -1, Back::Kept, Screen::Start, Lobby::Untouched, false, false, false,
         {}, "the first screen: the main screen opens it once, at its start"},
        {Screen::Hub, "the start hub", EventNames::SHOW_MORE_GAMES_AND_START, [](ScreenFlow& f) { f.showMoreGamesAndStart(); }, nullptr,
         [](C c) -> tern::Node* { return MoreGamesPreviewLayer::createWithSize(c.models.usage, c.models.flow, c.size); },
         nullptr, -1, Back::Nowhere, Screen::Hub, Lobby::Leaves, true, false, false,
         {{Screen::Start, "START GAME"}, {Screen::Start, screens::kStartScreenTimer}, {Screen::Subscribe, "SUBSCRIBE FOR UPDATES"}},
         nullptr},
        {Screen::News, "MORE GAMES AND NEWS", EventNames::SHOW_MORE_GAMES_DETAILS, [](ScreenFlow& f) { f.showMoreGamesDetails(); }, nullptr,
         [](C c) -> tern::Node* { return MoreGamesLayer::createWithSize(c.models.usage, c.underTitle); },
         "MORE GAMES AND NEWS", 0, Back::To, Screen::Hub, Lobby::Leaves, false, true, false,
         {{Screen::Hub, "MORE GAMES + News"}}, nullptr},
        {Screen::ModeSelect, "START A GAME", EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER, [](ScreenFlow& f) { f.showModeSelect(); }, nullptr,
         [](C c) -> tern::Node* { return ModeSelectLayer::createWithSize(c.server, c.match, c.session, c.client, c.models.flow, c.size); },
         "START A GAME", 1, Back::To, Screen::Hub, Lobby::Leaves, true, false, false,
         {{Screen::Hub, "PLAY DRIBBLEMARK"}, {Screen::ConnectionLost, "QUIT LEVEL"}, {InMatch::Menu, "QUIT"},
          {InMatch::PausedByHost, "QUIT"}, {InMatch::ResultTable, "QUIT"}, {InMatch::CampaignWon, "QUIT"},
          {Screen::ModeSelect, screens::kJoinTooLate}, {Screen::TeamSelect, screens::kEscapeWithoutMap},
          {InMatch::Loading, screens::kNoMatchScreen}}, nullptr},
        {Screen::Controls, "HOW TO PLAY", EventNames::SHOW_CONTROLS, [](ScreenFlow& f) { f.showControls(); }, nullptr,
         [](C c) -> tern::Node* { return ExplainControls::createWithSize(c.underTitle); },
         "HOW TO PLAY", 0, Back::OpenedOver, Screen::ModeSelect, Lobby::AsOpenedOver, true, true, false,
         {{Screen::ModeSelect, screens::kControlsButton}, {Screen::TeamSelect, screens::kControlsButton}}, nullptr},
        {Screen::TeamPreselect, "SELECT TEAMS", EventNames::LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER,
         [](ScreenFlow& f) { f.showTeamPreselectSelect(); }, nullptr,
         [](C c) -> tern::Node* {
             return TeamPreselectLayer::createWithSize(c.server, c.match, c.session, c.client, c.models.flow, c.size);
         },
         "SELECT TEAMS", 0, Back::To, Screen::ModeSelect, Lobby::Leaves, true, false, false,
         {{Screen::ModeSelect, "START NEW MATCH"}}, nullptr},
        // CONTROLS is shown whichever screen came before, so that HOW TO PLAY can be read in the lobby too.
        {Screen::TeamSelect, "SELECT PLAYERS", EventNames::LEVELMODEL_SHOW_TEAM_SELECT, [](ScreenFlow& f) { f.showTeamSelect(); }, nullptr,
         [](C c) -> tern::Node* {
             // Besides the room under the bar, this builder gets the height of the title strip, as
             // the difference of the two sizes: with 1000 points under the bar and 900 under the
             // title it is handed 100. The row's underTitle flag stays false, because the layer
             // fills the whole room and leaves the strip free by itself.
             return TeamSelectLayer::createWithSize(c.match, c.session, c.host, c.server, c.models.flow, c.size,
                                                    c.size.height - c.underTitle.height);
         },
         "SELECT PLAYERS", 1, Back::LeavingTo, Screen::TeamPreselect, Lobby::Stays, true, false, false,
         {{Screen::TeamPreselect, SingleTeamPreselect::kTeamButtonName}, {Screen::ModeSelect, screens::kHostJoined},
          {InMatch::ResultTable, screens::kHostRematch}}, nullptr},
        {Screen::Subscribe, "SUBSCRIBE", EventNames::LEVELMODEL_SHOW_SUBSCRIBE_LAYER, nullptr, nullptr,
         [](C c) -> tern::Node* { return SubscribeLayer::createWithSize(c.models.usage, c.models.flow, c.size); },
         "SUBSCRIBE", 0, Back::To, Screen::Hub, Lobby::Leaves, false, false, false,
         {}, "nothing: the hub's newsletter button opens the sign-up page in the browser"},
        // The level selection and the host-or-join screen keep the BACK handler of the screen before them.
        {Screen::LevelSelect, "SELECT LEVEL", EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER,
         [](ScreenFlow& f) { f.showLevelSelectLayer(true); }, nullptr,
         [](C c) -> tern::Node* { return LevelSelect::createWithSize(c.server, c.match, c.session, c.client, c.models.saved, c.models.flow,
                                                                  c.size); },
         "SELECT LEVEL", -1, Back::Kept, Screen::LevelSelect, Lobby::Leaves, false, false, false,
         {{Screen::HostSelect, "HOST_GAME"}}, "nothing but the host-or-join screen, which nothing opens"},
        {Screen::HostSelect, "SELECT HOST", nullptr, nullptr, nullptr,
         [](C c) -> tern::Node* {
             return HostClientSelectLayer::createWithSize(c.server, c.match, c.session, c.client, c.models.flow, c.size);
         },
         "SELECT HOST", -1, Back::Kept, Screen::HostSelect, Lobby::Leaves, false, false, false,
         {}, "nothing: the campaign's screens are built, but no screen starts the campaign"},
        {Screen::ConnectionLost, "the connection-lost screen", EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER,
         [](ScreenFlow& f) { f.showConnectionLost(); },
         [](tern::EventCustom* e) { return QVEventData::read(EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER, e); },
         [](C c) -> tern::Node* { return ConnectionLostLayer::createWithSize(c.server, c.models.flow, c.size, c.payload); },
         nullptr, -1, Back::Nowhere, Screen::ConnectionLost, Lobby::Leaves, false, false, false,
         // Wherever there is a host to lose: joining it, in its lobby, on the way into its match
         // and in the match.
         {{Screen::ModeSelect, screens::kHostLost}, {Screen::TeamSelect, screens::kHostLost},
          {Screen::Controls, screens::kHostLost}, {InMatch::Loading, screens::kHostLost},
          {InMatch::Any, screens::kHostLost}}, nullptr},
        {Screen::LeaveQuestion, "the leave question", EventNames::SHOW_ASK_LEAVE_APP_LAYER,
         [](ScreenFlow& f) { f.showAskLeaveApp(); }, nullptr,
         [](C c) -> tern::Node* { return AskLeaveAppLayer::createWithSize(c.models.saved, c.whole); },
         nullptr, -1, Back::Kept, Screen::LeaveQuestion, Lobby::Untouched, false, false, true,
         escapeKeyOn({Screen::Start, Screen::Hub, Screen::News, Screen::ModeSelect, Screen::Controls,
                      Screen::TeamPreselect, Screen::Subscribe, Screen::LevelSelect, Screen::HostSelect,
                      Screen::ConnectionLost}), nullptr},
    };
    // clang-format on
}

}  // namespace

namespace screens {

// The table is made on the first call and kept for the rest of the run, so references to rows, and
// the strings they point to, can be held by callers.
const std::vector<ScreenRow>& rows() {
    static const std::vector<ScreenRow> table = [] {
        std::vector<ScreenRow> made = makeRows();
        // The expected count comes from the last enumerator: LeaveQuestion is 11, so twelve rows
        // are required. A screen added to the enum after LeaveQuestion would escape this count, so
        // new ones belong before it, or this line has to name the new last one.
        TN_ASSERT(made.size() == size_t(Screen::LeaveQuestion) + 1, "a screen without its row");
        // row() indexes by enum value without looking at the `screen` field. Two rows in the wrong
        // order would make each of the two screens open the other's layer, which the count above
        // cannot notice.
        for (size_t i = 0; i < made.size(); ++i) TN_ASSERT(size_t(made[i].screen) == i, "screen rows out of order");
        return made;
    }();
    return table;
}

// at() checks the bounds, so a Screen value beyond the table throws std::out_of_range instead of
// reading past its end.
const ScreenRow& row(Screen screen) { return rows().at(size_t(screen)); }

void open(Screen screen, ScreenFlow& flow) {
    // Start, Subscribe and HostSelect have no poster, and the call does nothing for them.
    // Subscribe does have an event all the same, so a null `open` does not mean that the screen
    // cannot be asked for.
    if (const ScreenRow& target = row(screen); target.open) target.open(flow);
}

// Searches the openers of the target's row, not those of the place the player stands on. The
// control's word plays no part: one opener from a matching place is enough, whichever control was
// used.
bool listsWayIn(const Place& from, Screen to) {
    // True for a place within the running match. Loading is kept out because the match is not on
    // stage yet, so it has to be listed by name in the rows it leads to.
    const auto inMatch = [](const Place& place) {
        const InMatch* where = std::get_if<InMatch>(&place);
        return where && *where != InMatch::Loading;
    };
    // Equal places match, and so do two different places within the match. Asked about
    // InMatch::Any and ModeSelect, the row's InMatch::Menu opener gives true; asked about
    // InMatch::Loading and TeamSelect, the ResultTable opener does not count and the answer is
    // false. Comparing two variants looks at the held type first, so Screen::Start and
    // InMatch::Menu differ although both have the value 0.
    const auto same = [&](const Place& a, const Place& b) { return a == b || (inMatch(a) && inMatch(b)); };
    for (const ScreenOpener& opener : row(to).openers)
        if (same(opener.from, from)) return true;
    return false;
}

const char* nameOf(const Place& place) {
    // A screen takes its name from its row; the places of the match have no row and are named in
    // the switch below.
    if (const Screen* screen = std::get_if<Screen>(&place)) return row(*screen).name;
    // The Screen case has returned above, so the variant holds an InMatch here and std::get finds
    // it.
    switch (std::get<InMatch>(place)) {
    case InMatch::Menu:
        return "the in-match menu";
    case InMatch::PausedByHost:
        return "the host's pause";
    case InMatch::ResultTable:
        return "the result table";
    case InMatch::CampaignWon:
        return "the campaign's won screen";
    case InMatch::Any:
        return "the match";
    case InMatch::Loading:
        return "the loading picture";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point at a new InMatch place left
    // without a name.
    return "?";
}

}  // namespace screens
