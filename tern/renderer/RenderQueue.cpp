/*
 * Sorts a frame's commands into groups by global order, dimension and transparency, and presents
 * the groups as one sequence. push_back picks the group, sort orders those that need it, and
 * operator[] walks the groups in array order. The queue holds plain pointers and never deletes a
 * command. Separately, it can save the depth and cull state of GL and put it back later.
 */
#include "tern/renderer/RenderQueue.h"

#include <algorithm>

#include "tern/base/Macros.h"
#include "tern/renderer/RenderCommand.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/TNGL.h"

namespace tern {

void RenderQueue::push_back(RenderCommand* command) {
    // The group is chosen from the values at this moment, so a command must be initialised before
    // it is pushed. A non-zero global order takes precedence over 3D.
    const float z = command->getGlobalOrder();
    if (z < 0) {
        _commands[GLOBAL_ORDER_NEGATIVE].push_back(command);
    } else if (z > 0) {
        _commands[GLOBAL_ORDER_POSITIVE].push_back(command);
    } else if (command->is3D()) {
        _commands[command->isTransparent() ? TRANSPARENT_3D : OPAQUE_3D].push_back(command);
    } else {
        _commands[GLOBAL_ORDER_ZERO].push_back(command);
    }
}

ssize_t RenderQueue::size() const {
    size_t total = 0;
    for (const auto& list : _commands) total += list.size();
    return ssize_t(total);
}

// Equal keys keep no guaranteed order: only the visit-ordered groups promise order of arrival.
void RenderQueue::sort() {
    // Farthest first, so that nearer transparent surfaces blend over those behind them: depths 2,
    // 9, 5 become 9, 5, 2.
    std::sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(),
              [](const RenderCommand* a, const RenderCommand* b) { return a->getDepth() > b->getDepth(); });
    auto byGlobalOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::sort(_commands[GLOBAL_ORDER_NEGATIVE].begin(), _commands[GLOBAL_ORDER_NEGATIVE].end(), byGlobalOrder);
    std::sort(_commands[GLOBAL_ORDER_POSITIVE].begin(), _commands[GLOBAL_ORDER_POSITIVE].end(), byGlobalOrder);
}

RenderCommand* RenderQueue::operator[](ssize_t index) const {
    TN_ASSERT(index >= 0, "invalid index");
    size_t position = size_t(index);
    // With group sizes 2, 0, 3, index 3 becomes 1 after the first group and selects the second
    // command of the third.
    for (const auto& list : _commands) {
        if (position < list.size()) return list[position];
        position -= list.size();
    }
    TN_ASSERT(false, "invalid index");
    return nullptr;
}

void RenderQueue::clear() {
    for (auto& list : _commands) list.clear();
}

void RenderQueue::realloc(size_t reserveSize) {
    for (auto& list : _commands) {
        // Assigning a new vector gives up the old storage, which clear() would keep, so the
        // capacity can shrink as well as grow.
        list = std::vector<RenderCommand*>();
        list.reserve(reserveSize);
    }
}

void RenderQueue::saveRenderState() {
    _isDepthEnabled = glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    _isCullEnabled = glIsEnabled(GL_CULL_FACE) != GL_FALSE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _isDepthWrite = depthWrite != GL_FALSE;
    TN_CHECK_GL_ERROR();
}

void RenderQueue::restoreRenderState() {
    auto* defaultState = RenderState::StateBlock::_defaultState;
    if (_isCullEnabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // The default state block is told the same value as GL, so that its record matches the state
    // just set.
    if (defaultState) defaultState->setCullFace(_isCullEnabled);

    if (_isDepthEnabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (defaultState) defaultState->setDepthTest(_isDepthEnabled);

    glDepthMask(_isDepthWrite ? GL_TRUE : GL_FALSE);
    if (defaultState) defaultState->setDepthWrite(_isDepthWrite);
    TN_CHECK_GL_ERROR();
}

}  // namespace tern
