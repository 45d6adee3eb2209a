#pragma once
// Runs a callback at its place in the render queue. The renderer draws any open batch first, so the
// callback sees everything filed before it already drawn. Main thread only.
#include <functional>

#include "tern/renderer/RenderCommand.h"

namespace tern {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override = default;

    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);
    // Sets the global order only.
    void init(float globalZOrder);

    // Calls drawCallback when it is set.
    void execute();

    // Assigned by the owner; must not file commands or change groups (the renderer is rendering).
    std::function<void()> drawCallback;
};

}  // namespace tern
