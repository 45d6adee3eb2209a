#pragma once
// The request registry for tests that send a host each kind (the request table's, the host's cost
// under floods, hostile peers): every kind's sample, and a stand-in for the match layer's listeners
// of the element requests.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/base/QVEventDispatcher.h"
#include "game/net/RequestRegistry.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

namespace game::test {

// One request of each kind, by name, as the game's own client sends it for the player of `gamepad`
// in the slot `slotUid` steering `elementUID`; a join is of a new gamepad, "pad".
inline std::map<std::string, std::string> requestSamples(int elementUID, const std::string& gamepad, int slotUid) {
    std::map<std::string, std::string> samples;
    for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
        samples[kind.name] = kind.sample({elementUID, gamepad, slotUid});
    }
    return samples;
}

// While it lives, hands every request of a kind that names an element, as the host posts it for its
// match layer, to `take` with the kind's row.
class ElementRequestListener {
public:
    using Take = std::function<void(const hostrequests::Kind& kind, tern::Ref* request)>;

    explicit ElementRequestListener(Take take) : _take(std::move(take)) {
        tern::EventDispatcher* dispatcher = headlessDirector()->getEventDispatcher();
        for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
            if (!kind.eventName || !kind.element) continue;
            const hostrequests::Kind* row = &kind;
            _listeners.push_back(dispatcher->addCustomEventListener(kind.eventName, [this, row](tern::EventCustom* e) {
                _take(*row, QVEventData::getDataFromEvent(e)->getDataObject());
            }));
        }
    }
    ~ElementRequestListener() {
        for (auto* listener : _listeners) headlessDirector()->getEventDispatcher()->removeEventListener(listener);
    }
    ElementRequestListener(const ElementRequestListener&) = delete;
    ElementRequestListener& operator=(const ElementRequestListener&) = delete;

private:
    Take _take;
    std::vector<tern::EventListenerCustom*> _listeners;
};

}  // namespace game::test
