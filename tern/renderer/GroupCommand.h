#pragma once
// A group command stands for a nested render queue: a node files it, pushes its queue id on the
// renderer's group stack while its children file their commands, and pops it; the renderer draws the
// nested queue where it meets the command. Queue ids are handed out and recycled (last freed, first
// reused) by the renderer's GroupCommandManager, so a renderer has as many queues as group commands were
// ever alive at once, plus its default queue. Main thread only.
#include <vector>

#include "tern/base/Ref.h"
#include "tern/renderer/RenderCommand.h"

namespace tern {

class Renderer;

class GroupCommandManager : public Ref {
public:
    // The manager of one renderer (not retained: the renderer owns the manager).
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override = default;

    // The most recently freed id, or a new queue of the renderer when none is free.
    int getGroupID();
    void releaseGroupID(int groupID);

protected:
    Renderer* _renderer = nullptr;
    std::vector<int> _unusedIDs;
};

class GroupCommand : public RenderCommand {
public:
    // Takes a queue id from the director's renderer (RendererEnvironment::getRenderer), which must exist.
    GroupCommand();
    // Gives the id back.
    ~GroupCommand() override;

    // Sets the global order only (a group command stays 2D); keeps its id from frame to frame.
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

protected:
    GroupCommandManager* _manager = nullptr;  // the renderer's; the renderer outlives its group commands
    int _renderQueueID = -1;
};

}  // namespace tern
