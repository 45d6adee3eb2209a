#pragma once
// The match screen's notice of links that lag behind the match (LinkLags): short lines centred on its
// own point, "YOUR LINK TO THE HOST LAGS 3 S" on a client whose pings come back late (past
// peercost::kLagNotice, until back under half of it), and on a host
// each lagging player's ("P3 LAGS 4 S"), its own link to the relay's, and the players it let go ("P3
// LEFT: LINK TOO SLOW"), each while it lasts. Looks every frame while on stage. None of the three it
// reads is owned; all outlive the layer. Main thread only.
#include <string>

#include "tern/ui/UIWidget.h"

namespace tern {
class Label;
}
class ClientSession;
class CurrentMatch;
class LinkLags;

class LagNoticeLayer : public tern::ui::Widget {
public:
    // Null when the font cannot be had.
    static LagNoticeLayer* create(const CurrentMatch& match, const ClientSession& session, const LinkLags& lags);
    ~LagNoticeLayer() override;

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    // The lines shown now, one a line; empty when no link lags.
    std::string getText() const;

private:
    LagNoticeLayer(const CurrentMatch& match, const ClientSession& session, const LinkLags& lags);

    const CurrentMatch& _match;
    const ClientSession& _session;
    const LinkLags& _lags;
    tern::Label* _label = nullptr;  // a child
    bool _ownShown = false;
};
