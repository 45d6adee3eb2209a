#pragma once
// The root of every menu, made once by the first scene and on stage for the whole run: the
// wallpaper, the top bar, one current screen (a menu screen, the loading screen or the match
// container) and, while open, the leave-application overlay. It answers the screen flow's events as
// the screen table's rows say: each builds its screen, sets the top bar, slides the new screen in
// from the right while the old one slides out and goes, and installs what the top bar's BACK does.
// Each of those screens, and the leave question, switches the focus navigation on: keys and gamepads
// drive its buttons, whatever it replaced (a match whose players had them). It also hands over from
// the menus to a match. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/models/GameModels.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class Action;
class CallFunc;
class EventCustom;
class EventListenerCustom;
}  // namespace tern
class MainScreenTopNavLayer;
class MapData;
enum class Screen;
struct ScreenRow;

class MainScreen : public tern::ui::Widget {
public:
    static constexpr float kTopBarHeight = 66;
    static constexpr int kAskLeaveAppTag = 3004;
    static constexpr int kScreenZ = 1;
    static constexpr int kMatchContainerZ = -1;
    // The band between the white lines of the wallpaper's pitch along its bottom and its top, in the
    // points of a screen of that size from its bottom (the wallpaper, wallpaper-soccer.jpg, covers the
    // screen from its bottom edge): the screens keep their texts off the lines.
    static std::pair<float, float> pitchBand(const tern::Size& screen);
    // The loading picture's place in the match screen while it fades: over the world, under the bar.
    static constexpr int kLoadingInMatchZ = -1;
    static constexpr int kWallpaperZ = -1000;
    static constexpr int kOverlayZ = 100;

    // Hands `models` (not owned; they outlive the screen) to every screen it builds.
    static MainScreen* createWithSize(const GameModels& models, const tern::Size& size);
    ~MainScreen() override;

    // Wallpaper, top bar, the start screen sliding in, the screen listeners, the usage-log entry
    // "event=start".
    bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void update(float dt) override { (void)dt; }

    MainScreenTopNavLayer* createTopLayer(const tern::Size& size);
    // The screen of that row (see ScreenTable) slides in with the row's top bar and BACK; the leave
    // question opens over the current screen, or closes when it is open. `payload` is what the row's
    // event carries (how a connection ended, for the connection-lost screen). Every way the game
    // opens a screen posts the row's event, whose opening the main screen checks against the table;
    // a call of this (a test's, a programmer's) is none.
    void openScreen(Screen screen, int payload = 0);
    // The row of the current screen; null for the loading screen and the match.
    const ScreenRow* getCurrentScreenRow() const { return _currentRow; }
    void showMainScreenTopNavLayer(bool show);
    void showBg(bool show);
    // The main screen's width by its height less the top bar's; every screen gets this size.
    tern::Size getCurrentLayerSize() const;
    // The same less the height a title hanging under the bar takes: for the screens whose panels
    // fill their height (HOW TO PLAY, the news list), which would cover the title.
    tern::Size getLayerSizeUnderTitle() const;

    // Slides the node in from just beyond the right edge, then runs the action (may be null). A
    // screen (a widget) takes no clicks or gamepad presses until it has slid in.
    void moveInScreen(tern::Node* node, tern::CallFunc* action);
    void moveInScreenWithStartPos(tern::Node* node, tern::Action* action, const tern::Vec2& startPos);
    // Slides the node out to the right and removes it 0.6 s later; it takes no input from now on.
    void moveOutScreenAndRemove(tern::Node* node);
    void removeCurrentScreen();
    // The hand-over to a match: the loading screen slides in, then the match container is built
    // under it (from the map record on a client, a new map on the host) and announced. The steps
    // run only while the loading screen is still the current screen; otherwise the record is
    // released and nothing is built.
    void onShowIngameContainer(MapData* map);

    // Retained members.
    virtual MainScreenTopNavLayer* getTopNav() { return _topNav; }
    virtual void setTopNav(MainScreenTopNavLayer* topNav);
    virtual tern::Node* getCurrentLayer() { return _currentLayer; }
    virtual void setCurrentLayer(tern::Node* layer);
    virtual tern::Node* getBGLayer() { return _bgLayer; }
    virtual void setBGLayer(tern::Node* layer);

    tern::EventListenerCustom* getGoBackListener() const { return _goBackListener; }

private:
    explicit MainScreen(const GameModels& models);
    // Moves the screen in as the current one. `reopen` builds it again: where BACK from HOW TO PLAY
    // leads when it is opened over this screen. `inLobby`: the screen keeps this machine in the
    // match being prepared (SELECT PLAYERS, and HOW TO PLAY opened from it).
    void showScreen(tern::Node* screen, std::function<void()> reopen, bool inLobby = false);
    // The row's screen with BACK leading to `back` (none for an empty function; the handler before
    // stays when `keepBack`).
    void present(const ScreenRow& row, int payload, bool keepBack, const std::function<void()>& back, bool inLobby);
    void toggleOverlay(const ScreenRow& row);
    // Logs screens::kUnlistedWayIn when no row lists the way in that the row's event takes from
    // the current place (a screen, the loading picture or the match).
    void checkWayIn(const ScreenRow& row) const;
    // Every other screen takes this machine out of the lobby: it gives its seats up first, closing
    // the connections as BACK from SELECT PLAYERS does, so that the host sees it leave.
    void leaveMatchBeingPrepared(const char* screen);
    // The line about saving (SaveWarningLine), made when there is first something to say.
    void showSaveWarning(const std::string& text);
    // Replaces the "goBack" handler (none for an empty function).
    void installGoBack(const std::function<void()>& handler);
    void listen(const char* eventName, const std::function<void(tern::EventCustom*)>& callback);
    // The top-bar steps of a builder: shown, then the title, then CONTROLS.
    void showTopBar(const char* title, int controlsButton);
    // Step A of the hand-over: builds and installs the container. Null when it was not built.
    tern::Node* installMatchContainer(tern::Node* loading, MapData* map);

    const GameModels _models;
    tern::EventListenerCustom* _goBackListener = nullptr;  // registered with the event dispatcher
    tern::Size _screenSize;
    std::vector<tern::EventListenerCustom*> _screenListeners;
    MainScreenTopNavLayer* _topNav = nullptr;
    tern::Node* _currentLayer = nullptr;
    tern::Node* _bgLayer = nullptr;
    std::function<void()> _reopenCurrent;    // null for the loading screen and the match
    const ScreenRow* _currentRow = nullptr;  // a row of the screen table
    bool _inLobby = false;
};
