/*
 * Shows news rows in a framed list and asks for them once, while the layer is being built.
 * initWithSize lays out panel, field and list, then load sends a GET request whose answer passes
 * through onLoaded and showNews into one row per item. A missing address, a failed request or an
 * unusable answer ends in a single message row instead. Each link travels on its row's button, and
 * a press hands it to MenuLinks.
 */
#include "game/menus/MoreGamesLayer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "game/base/GameLog.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/NewsItems.h"
#include "game/models/UsageLog.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/Create.h"
#include "tern/deprecated/String.h"
#include "tern/network/HttpClient.h"
#include "tern/network/HttpRequest.h"
#include "tern/network/HttpResponse.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIListView.h"

namespace {

constexpr float kFieldInset = 32;
constexpr float kButtonInset = 4;
constexpr float kRowFontSize = 30;
// The news answer is a short list; anything larger is not read.
constexpr size_t kMaxAnswerBytes = 1 << 20;

}  // namespace

MoreGamesLayer* MoreGamesLayer::createWithSize(UsageLog& usage, const tern::Size& size) {
    auto* layer = new MoreGamesLayer(usage);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

MoreGamesLayer::MoreGamesLayer(UsageLog& usage) : _usage(usage) { gameLogLifecycle("MoreGamesLayer", "constructor"); }

MoreGamesLayer::~MoreGamesLayer() { gameLogLifecycle("MoreGamesLayer", "destructor"); }

bool MoreGamesLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _screenSize = size;
    const tern::Vec2 centre(size.width / 2, size.height / 2);
    if (tern::Sprite* panel = menus::addSprite(this, "shapeOverlay.png")) {
        panel->setPosition(centre);
        // Shown smaller in a layer too small for it, rather than reach over the top bar; its rows keep
        // their size.
        const tern::Size own = panel->getContentSize();
        const float scale = menus::fitScale(
            own, tern::Size(size.width - 2 * menus::kPanelMargin, size.height - 2 * menus::kPanelMargin));
        panel->setScale(scale);
        // Stores the size as shown, not the picture's own, because the field and the rows are
        // measured from it.
        _panelSize = tern::Size(own.width * scale, own.height * scale);
    }
    const float pw = _panelSize.width;
    const float ph = _panelSize.height;
    // The field's lower-left corner. For a panel 600 wide centred at x 500 it is 500 - 300 + 32 =
    // 232, and the field is 600 - 64 = 536 wide.
    const tern::Vec2 field(centre.x - pw / 2 + kFieldInset, centre.y - ph / 2 + kFieldInset);
    // A panel under 64 points in either direction would give a negative size; it becomes 0 and the
    // field is not drawn.
    const tern::Size fieldSize(std::max(0.0f, pw - 2 * kFieldInset), std::max(0.0f, ph - 2 * kFieldInset));
    if (fieldSize.width > 0 && fieldSize.height > 0) {
        // Four points larger and shifted by two, this layer shows as an even edge of 2 points. It
        // is added first, so that the dark field covers its middle.
        menus::addColorLayer(this, tern::Color4B(164, 153, 133, 255), fieldSize + tern::Size(4, 4),
                             field - tern::Vec2(2, 2));
        menus::addColorLayer(this, tern::Color4B(31, 31, 31, 255), fieldSize, field);
    }
    _listView = tern::ui::ListView::create();
    _listView->setItemsMargin(0);
    _listView->setContentSize(fieldSize);
    _listView->setPosition(field);
    addChild(_listView);
    // Must come last: without an address, load adds its message row to the list straight away.
    load();
    return true;
}

void MoreGamesLayer::load() {
    const std::string url = _usage.getUrl("action=news");
    if (url.empty()) {
        gameLog("MoreGamesLayer::load no web endpoint set; no news asked for");
        addErrorMsg(kNoNewsText);
        return;
    }
    auto* request = new tern::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(tern::network::HttpRequest::Type::GET);
    request->setResponseCallback(this, static_cast<tern::network::SEL_HttpResponse>(&MoreGamesLayer::onLoaded));
    tern::network::HttpClient::getInstance()->send(request);
    // Drops the reference that new gave this method, which does not use the request after sending
    // it.
    request->release();
}

void MoreGamesLayer::onLoaded(tern::network::HttpClient*, tern::network::HttpResponse* response) {
    // Only status 200 counts, so another success code such as 204 also shows the "no news"
    // message.
    if (!response || !response->isSucceed() || response->getResponseCode() != 200) {
        addErrorMsg(kNoNewsText);
        return;
    }
    const std::vector<char>& data = *response->getResponseData();
    // Checked before the bytes are copied into a string and parsed; the answer itself is already
    // in memory here.
    if (data.size() > kMaxAnswerBytes) {
        gameLog("MoreGamesLayer::onLoaded answer of %zu bytes not read", data.size());
        addErrorMsg(kParseErrorText);
        return;
    }
    showNews(std::string(data.begin(), data.end()));
}

void MoreGamesLayer::showNews(const std::string& body) {
    const std::optional<std::vector<NewsItem>> items = NewsItems::parse(body);
    // Only a failed parse gives the error row. A valid list without items passes this check and
    // adds no rows.
    if (!items) {
        addErrorMsg(kParseErrorText);
        return;
    }
    for (const NewsItem& item : *items) addNewsRow(item.title, item.link);
}

// Lays out from the row's upper edge downwards: the title at the upper left, the optional button
// at the upper right, and a dividing line along the bottom.
void MoreGamesLayer::addNewsRow(const std::string& title, const std::string& link) {
    const float pw = _panelSize.width;
    tern::ui::Widget* row = tern::ui::Widget::create();
    tern::Label* label = menus::makeLabel(title, menus::kDisplayFont, kRowFontSize);
    // A tall title raises the row, while a short or missing one leaves it at the minimum height.
    const float rowHeight = std::max(kMinRowHeight, label ? label->getContentSize().height : 0.0f);
    if (label) {
        // Anchoring at the upper-left corner pins the title's top to the row's top, whatever the
        // label's height.
        label->setAnchorPoint(tern::Vec2(0, 1));
        label->setPosition(0, rowHeight);
        row->addChild(label);
    }
    row->setContentSize(tern::Size(pw, rowHeight));
    menus::addColorLayer(row, tern::Color4B::BLACK, tern::Size(pw - 2 * kFieldInset, 2), tern::Vec2::ZERO);
    // A link of a single character counts as none, and the row then gets no button.
    if (link.size() > 1) {
        QVGamepadButton* button =
            ButtonHelper::createWithLabel(" SHOW DETAILS", menus::kDisplayFont, int(kRowFontSize));
        button->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onBtn(sender, type); });
        button->pressSoundId = 1;
        const tern::Size b = button->getContentSize();
        // Placed by its centre against the field's width, as the row is as wide as the whole
        // panel. With a panel 600 wide the button's right edge is at 600 - 64 - 4 = 532.
        button->setPosition(
            tern::Vec2(pw - 2 * kFieldInset - b.width / 2 - kButtonInset, rowHeight - b.height / 2 - kButtonInset));
        button->setUserObject(tern::__String::create(link));
        row->addChild(button);
    }
    _listView->pushBackCustomItem(row);
}

// Appends a row without line or button. Its height is the label's own, and the minimum row height
// serves only when the label could not be made.
void MoreGamesLayer::addErrorMsg(const std::string& message) {
    tern::ui::Widget* row = tern::ui::Widget::create();
    tern::Label* label = menus::makeLabel(message, menus::kDisplayFont, kRowFontSize);
    const float height = label ? label->getContentSize().height : kMinRowHeight;
    if (label) {
        label->setAnchorPoint(tern::Vec2(0, 1));
        label->setPosition(0, height);
        row->addChild(label);
    }
    row->setContentSize(tern::Size(_panelSize.width, height));
    _listView->pushBackCustomItem(row);
}

void MoreGamesLayer::onBtn(tern::Ref* sender, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type)) return;
    // Relies on the sender being a button from addNewsRow, which carries its link as a string
    // object; any other user object is ignored.
    auto* link = dynamic_cast<tern::__String*>(static_cast<tern::Node*>(sender)->getUserObject());
    if (link) MenuLinks::openInBrowser(link->getCString());
}
