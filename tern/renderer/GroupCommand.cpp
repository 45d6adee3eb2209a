/*
 * Hands out render queue ids from a last-in, first-out list and asks the renderer for a new queue
 * only when the list is empty. A command holds one id from construction to destruction.
 */
#include "tern/renderer/GroupCommand.h"

#include "tern/base/Macros.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"

namespace tern {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

int GroupCommandManager::getGroupID() {
    if (!_unusedIDs.empty()) {
        const int groupID = _unusedIDs.back();
        _unusedIDs.pop_back();
        return groupID;
    }
    return _renderer->createRenderQueue();
}

void GroupCommandManager::releaseGroupID(int groupID) { _unusedIDs.push_back(groupID); }

GroupCommand::GroupCommand() {
    _type = Type::GROUP_COMMAND;
    Renderer* renderer = RendererEnvironment::get()->getRenderer();
    TN_ASSERT(renderer, "GroupCommand needs the director's renderer");
    _manager = renderer->getGroupCommandManager();
    _renderQueueID = _manager->getGroupID();
}

GroupCommand::~GroupCommand() { _manager->releaseGroupID(_renderQueueID); }

void GroupCommand::init(float globalOrder) {
    _globalOrder = globalOrder;
    // The id released here is on top of the list, so getGroupID returns the same one: 3 is pushed,
    // then popped.
    _manager->releaseGroupID(_renderQueueID);
    _renderQueueID = _manager->getGroupID();
}

}  // namespace tern
