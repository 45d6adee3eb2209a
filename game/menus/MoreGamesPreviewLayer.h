#pragma once
// The start hub: "PLAY DRIBBLEMARK" towards a match and "MORE GAMES + News" towards the news list,
// side by side, over a row of three link buttons (Facebook, Twitter, newsletter; each click is sent
// to the usage log first) and, on screens wider than 1100, the version. Holds no state beyond its
// size and listens to nothing. Main thread only.
#include <string>

#include "tern/ui/UIWidget.h"

namespace tern {
class Layer;
}

class ScreenFlow;
class UsageLog;

class MoreGamesPreviewLayer : public tern::ui::Widget {
public:
    static constexpr const char* kVersion = "v0.1.4";

    static MoreGamesPreviewLayer* createWithSize(UsageLog& usage, ScreenFlow& flow, const tern::Size& size);
    ~MoreGamesPreviewLayer() override;

    bool initWithSize(const tern::Size& size);
    tern::Layer* createStartButton();
    tern::Layer* createMoreGamesButton();
    void onStart(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onMoreGames(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onFB(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onTW(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onMAIL(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

private:
    MoreGamesPreviewLayer(UsageLog& usage, ScreenFlow& flow) : _usage(usage), _flow(flow) {}
    // A layer holding a label over the lower part of a focusable image button, both centred on the
    // layer's origin; its content size is the button's.
    tern::Layer* createGroup(const std::string& text, const std::string& image,
                             void (MoreGamesPreviewLayer::*handler)(tern::Ref*, TouchEventType));

    tern::Size _size;

    UsageLog& _usage;
    ScreenFlow& _flow;
};
