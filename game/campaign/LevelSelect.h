#pragma once
// One button per level in rows that fill the screen's width, inside a vertical list. A level
// button posts its click event with itself; the level select answers by starting to host.
// Main thread only.
#include "game/base/EventNames.h"
#include "tern/math/ternTypes.h"
#include "tern/ui/UIWidget.h"

namespace tern::ui {
class ListView;
}

// 0xRRGGBBAA as a colour.
tern::Color4B tnc4FromUInt(unsigned int rgba);

class LevelButton : public tern::ui::Widget {
public:
    static constexpr EventName<LevelButton*> kClickedEvent = EventNames::LEVEL_BUTTON_CLICKED;

    static LevelButton* createWithLevel(int level, bool unlocked);
    [[nodiscard]] bool initWithLevel(int level, bool unlocked);
    int getLevel() const { return _level; }
    void TouchEnd(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    LevelButton() = default;

private:
    int _level = 0;
};
class GlobalLevelModel;
class ScreenFlow;

class ClientSenders;
class ClientSession;
class CurrentMatch;
class ServerModel;

class LevelSelect : public tern::ui::Widget {
public:
    // A level's button starts hosting through the network play and joins the host through the
    // client's roles; none is owned, all outlive the screen.
    static LevelSelect* createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                       ClientSenders& client, GlobalLevelModel& saved, ScreenFlow& flow,
                                       const tern::Size& size);
    ~LevelSelect() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onEnter() override;
    // Removes every listener of "levelButtonClicked", not only this screen's.
    void onExit() override;
    void onClick(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    tern::ui::ListView* getListView() const { return _listView; }

protected:
    LevelSelect(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                GlobalLevelModel& saved, ScreenFlow& flow);

private:
    ServerModel& _server;
    CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    GlobalLevelModel& _saved;
    ScreenFlow& _flow;
    tern::ui::ListView* _listView = nullptr;
};
