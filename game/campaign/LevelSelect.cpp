/*
 * Shows the campaign levels as rows of picture buttons and starts the server on a click.
 * LevelSelect fills a list view with LevelButtons, whose picture depends on the saved unlock
 * state. A finished touch on a button posts a custom event, which LevelSelect listens for between
 * onEnter and onExit and answers by running StartServerCMD. The models and senders are kept as
 * references and must outlive the screen.
 */
#include "game/campaign/LevelSelect.h"

#include <string>

#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/ScreenButtons.h"
#include "game/flow/StartServerCMD.h"
#include "game/models/GlobalLevelModel.h"
#include "tern/base/Log.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIListView.h"

// Red sits in the top byte and alpha in the lowest: 0x313335ff gives 49, 51, 53 and 255. Each cast
// keeps the low 8 bits of the shifted value.
tern::Color4B tnc4FromUInt(unsigned int rgba) {
    return tern::Color4B(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
}

LevelButton* LevelButton::createWithLevel(int level, bool unlocked) {
    auto* button = new LevelButton();
    if (!button->initWithLevel(level, unlocked)) {
        // Not yet autoreleased at this point, so a failed button is deleted directly. A finished
        // one is autoreleased, and the caller has to add it to a parent or retain it.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool LevelButton::initWithLevel(int level, bool unlocked) {
    if (!tern::ui::Widget::init()) return false;
    _level = level;
    const std::string picture = unlocked ? "img_level_0_01.jpg" : "img_level_locke.jpg";
    tern::Size pictureSize;
    // This sprite is only measured and never added to the scene. If it cannot be created, the
    // picture size keeps its default value.
    if (tern::Sprite* measure = tern::Sprite::create(picture)) pictureSize = measure->getContentSize();
    const tern::Size size(pictureSize.width, pictureSize.height + 30);
    setContentSize(size);
    // The children are laid out from this point, not from the lower left corner. For a size of 100
    // x 130 it is (50, 65), which puts the caption at (54, 193) and the picture button at (100,
    // 130). The three positions belong together, so change them together.
    const tern::Vec2 centre(size.width / 2, size.height / 2);
    tern::LayerColor* background = tern::LayerColor::create(tnc4FromUInt(0x313335ff), size.width, size.height);
    background->setPosition(centre);
    addChild(background);
    tern::Label* caption = tern::Label::createWithTTF("", ScreenButtons::kPosterFont, 16, tern::Size::ZERO,
                                                      tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    // LevelSelect counts levels from 0, so the first button reads "LEVEL 0".
    caption->setString(tern::StringUtils::format("LEVEL %i", level));
    addChild(caption);
    caption->setAlignment(tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    // Makes the position below the upper left corner of the caption, so the text grows to the
    // right and down.
    caption->setAnchorPoint(tern::Vec2(0, 1));
    caption->setPosition(tern::Vec2(centre.x + 4, centre.y + size.height - 2));
    tern::ui::Button* button = ScreenButtons::create(picture, "", "");
    button->setTouchEnabled(true);
    button->setPosition(tern::Vec2(centre.x + size.width / 2, centre.y + size.height / 2));
    // Captures this without retaining it; the inner button is a child of this widget.
    button->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { TouchEnd(sender, type); });
    addChild(button);
    return true;
}

void LevelButton::TouchEnd(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // The listener is called for the other touch phases too; without this test one press would
    // post several events.
    if (type != TouchEventType::ENDED) return;
    QVEventData::post(kClickedEvent, this);
}

LevelSelect::LevelSelect(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                         GlobalLevelModel& saved, ScreenFlow& flow)
    : _server(server), _match(match), _session(session), _client(client), _saved(saved), _flow(flow) {
    gameLogLifecycle("LevelSelect", "constructor");
}
LevelSelect::~LevelSelect() { gameLogLifecycle("LevelSelect", "destructor"); }

LevelSelect* LevelSelect::createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                         ClientSenders& client, GlobalLevelModel& saved, ScreenFlow& flow,
                                         const tern::Size& size) {
    auto* screen = new LevelSelect(server, match, session, client, saved, flow);
    if (!screen->initWithSize(size)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool LevelSelect::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    constexpr float kMargin = 10;
    constexpr float kGap = 4;
    const float w = size.width, h = size.height;
    tern::LayerColor* background =
        tern::LayerColor::create(tern::Color4B(255, 0, 0, 255), w - 2 * kMargin, h - 2 * kMargin);
    addChild(background);
    background->setPosition(tern::Vec2(kMargin, kMargin));

    _listView = tern::ui::ListView::create();
    const int levels = _saved.getMaxLevels();
    int next = 0;
    // The inner loop advances next, and each row takes at least one level, so the loop ends. With
    // no levels the list stays empty.
    while (next < levels) {
        tern::ui::Widget* row = tern::ui::Widget::create();
        float rowWidth = 0, rowHeight = 0;
        for (int column = 0;; ++column) {
            LevelButton* button = LevelButton::createWithLevel(next, _saved.isLevelUnlocked(next));
            ++next;
            const tern::Size cell(button->getContentSize().width + kGap, button->getContentSize().height + kGap);
            row->addChild(button);
            rowWidth += cell.width;
            rowHeight = cell.height;
            // The offset uses this button's own width, so the columns line up only if the locked
            // and unlocked pictures are equally wide.
            button->setPosition(tern::Vec2(cell.width * float(column), 0));
            // Tested after the button is added, so even a very narrow screen gets one per row.
            // With w 480 and cells of 104 the limit is 366: three buttons reach 312, the fourth
            // reaches 416 and closes the row.
            const bool full = cell.width * float(column + 1) >= w - cell.width - 10;
            // The last row may be shorter: ten levels at four per row give rows of 4, 4 and 2.
            if (full || next >= levels || column + 1 >= levels) break;
        }
        // Has to wait for the loop, since the width is the sum of the cells actually placed.
        row->setContentSize(tern::Size(rowWidth, rowHeight));
        _listView->pushBackCustomItem(row);
    }
    // The cells already include kGap, so the list adds no spacing of its own.
    _listView->setItemsMargin(0);
    _listView->setGravity(tern::ui::ListView::Gravity::TOP);
    // The same area as the background: a width of 480 leaves 460 between the margins.
    _listView->setContentSize(tern::Size(w - 2 * kMargin, h - 2 * kMargin));
    _listView->setPosition(tern::Vec2(kMargin, kMargin));
    addChild(_listView);
    return true;
}

void LevelSelect::onEnter() {
    tern::ui::Widget::onEnter();
    // Registered on entering rather than in initWithSize, so a screen that has been built but is
    // not showing does not react to clicks.
    _listView->getEventDispatcher()->addCustomEventListener(LevelButton::kClickedEvent, [this](tern::EventCustom*) {
        StartServerCMD::createAndRun(_server, _match, _session, _client, _flow);
    });
}

void LevelSelect::onExit() {
    tern::ui::Widget::onExit();
    // Removes by event name, so other listeners for kClickedEvent on this dispatcher go as well.
    // The callback holds a bare this, so it must not stay registered once the screen is gone.
    _listView->getEventDispatcher()->removeCustomEventListeners(LevelButton::kClickedEvent);
}

void LevelSelect::onClick(tern::Ref*, tern::ui::Widget::TouchEventType type) { gameLog("In touch! %d", int(type)); }
