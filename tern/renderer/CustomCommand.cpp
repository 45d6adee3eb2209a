/*
 * Ties a std::function to a render command, run by execute.
 */
#include "tern/renderer/CustomCommand.h"

namespace tern {

CustomCommand::CustomCommand() { _type = Type::CUSTOM_COMMAND; }

void CustomCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
}

void CustomCommand::init(float globalZOrder) { _globalOrder = globalZOrder; }

void CustomCommand::execute() {
    // Calling an empty std::function would throw, so an unset callback is skipped.
    if (drawCallback) drawCallback();
}

}  // namespace tern
