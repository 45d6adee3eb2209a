#pragma once
// The news screen: a framed panel with a list of news items fetched once from the game's web
// endpoint; an item with a link gets a " SHOW DETAILS" button that opens it in the browser. With
// no endpoint set nothing is sent and the list says there is no news. The pending request keeps
// the screen alive until its answer is handled. Main thread only.
#include <string>

#include "tern/ui/UIWidget.h"

namespace tern {
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
namespace ui {
class ListView;
}
}  // namespace tern

class UsageLog;

class MoreGamesLayer : public tern::ui::Widget {
public:
    static constexpr const char* kNoNewsText = "NO NEWS AVAIABLE";
    static constexpr const char* kParseErrorText = "PARSE ERROR";
    static constexpr float kMinRowHeight = 64;

    static MoreGamesLayer* createWithSize(UsageLog& usage, const tern::Size& size);
    ~MoreGamesLayer() override;

    // Builds the panel and the empty list, then loads.
    bool initWithSize(const tern::Size& size);
    // Sends the news request (GET, "action=news"); without an endpoint shows the no-news line.
    void load();
    void onLoaded(tern::network::HttpClient* client, tern::network::HttpResponse* response);
    // Fills the list from an answer body: one row per item; "PARSE ERROR" for a body that is not a
    // JSON object with an "elements" array.
    void showNews(const std::string& body);
    void addErrorMsg(const std::string& message);
    // A details button: opens its item's link.
    void onBtn(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    tern::ui::ListView* getListView() const { return _listView; }
    const tern::Size& getPanelSize() const { return _panelSize; }

private:
    explicit MoreGamesLayer(UsageLog& usage);
    void addNewsRow(const std::string& title, const std::string& link);

    tern::Size _panelSize;
    tern::ui::ListView* _listView = nullptr;  // a child
    tern::Size _screenSize;

    UsageLog& _usage;
};
