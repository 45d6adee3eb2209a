/*
 * Brackets the drawing of a layer's children between two queued render commands, the first
 * narrowing the GL scissor and the second putting back what was there. visit only queues: the
 * rectangle is worked out in onBeforeDraw, when the renderer runs the command. The saved parent
 * rectangle and its flag carry state from onBeforeDraw to onAfterDraw, so the two must run as a
 * pair and in that order.
 */
#include "game/hud/MaskedLayer.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "tern/base/Macros.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"

MaskedLayer::MaskedLayer() { gameLogLifecycle("MaskedLayer", "constructor"); }

MaskedLayer::~MaskedLayer() { gameLogLifecycle("MaskedLayer", "destructor"); }

MaskedLayer* MaskedLayer::create() {
    auto* layer = new MaskedLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MaskedLayer::visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!clipChildren) {
        tern::Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The clipping path does not go through the base visit, so it has to do that work itself:
    // refresh the transform, push the matrix, visit the children in order and pop. An early return
    // added between push and pop would leave the matrix stack unbalanced.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    tern::Director* director = tern::Director::getInstance();
    TN_ASSERT(director != nullptr, "Director is null when seting matrix stack");
    director->pushMatrix(tern::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(tern::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    beforeDraw();
    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        // Sorted as any node's visit sorts them, so a z order changed while clipping still counts.
        sortAllChildren();
        // Shared by both loops: the first stops at the first child with z order 0 or more, and the
        // second goes on from there. Children with z orders -1, 0 and 2 give one visit, the
        // layer's own draw, then two visits.
        int64_t i = 0;
        for (; i < _children.size(); ++i) {
            tern::Node* child = _children.at(i);
            if (!child || child->getLocalZOrder() >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) {
            if (tern::Node* child = _children.at(i)) child->visit(renderer, _modelViewTransform, flags);
        }
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }
    afterDraw();

    director->popMatrix(tern::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void MaskedLayer::beforeDraw() {
    // The command is a member because the renderer is given its address and runs it after visit
    // has returned; a local would be gone by then.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.drawCallback = [this] { onBeforeDraw(); };
    tern::Director::getInstance()->getRenderer()->addCommand(&_beforeDrawCommand);
}

void MaskedLayer::afterDraw() {
    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.drawCallback = [this] { onAfterDraw(); };
    tern::Director::getInstance()->getRenderer()->addCommand(&_afterDrawCommand);
}

tern::Rect MaskedLayer::getViewRect() {
    const tern::Size size = getContentSize();
    tern::Vec2 origin = convertToWorldSpace(tern::Vec2::ZERO);
    float sx = getScaleX(), sy = getScaleY();
    // Scales multiply up to the root, as the content size is in the layer's own units. A 400 by
    // 300 layer at scale 0.5 under unscaled parents, with its origin at (500, 400) in the world,
    // gives a 200 by 150 rectangle from (400, 325).
    for (tern::Node* node = getParent(); node; node = node->getParent()) {
        sx *= node->getScaleX();
        sy *= node->getScaleY();
    }
    if (sx < 0) {
        origin.x += size.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += size.height * sy;
        sy = -sy;
    }
    const float w = size.width * sx, h = size.height * sy;
    const tern::Rect own(origin.x - w / 2, origin.y - h / 2, w, h);
    // A limit with either side at zero or less counts as none.
    if (_clipLimit.size.width <= 0 || _clipLimit.size.height <= 0) return own;
    const float x = std::max(own.getMinX(), _clipLimit.getMinX());
    const float y = std::max(own.getMinY(), _clipLimit.getMinY());
    const float xx = std::min(own.getMaxX(), _clipLimit.getMaxX());
    const float yy = std::min(own.getMaxY(), _clipLimit.getMaxY());
    // With no overlap the far edge falls before the near one, say 100 - 150 = -50; the clamp turns
    // that into an empty rectangle rather than a negative size.
    return tern::Rect(x, y, std::max(0.0f, xx - x), std::max(0.0f, yy - y));
}

void MaskedLayer::onBeforeDraw() {
    // Cleared on every pass, or a flag left from an earlier frame would make onAfterDraw restore
    // an outdated rectangle.
    _scissorRestored = false;
    const tern::Rect frame = getViewRect();
    tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
    if (view->isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = view->getScissorRect();
        if (frame.intersectsRect(_parentScissorRect)) {
            // The overlap runs from the larger of the lower edges to the smaller of the upper
            // ones: 100 to 300 inside a parent's 200 to 500 gives x 200 and width 100.
            const float x = std::max(frame.getMinX(), _parentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), _parentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            view->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void MaskedLayer::onAfterDraw() {
    tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
    if (_scissorRestored) {
        view->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                 _parentScissorRect.size.width, _parentScissorRect.size.height);
    } else {
        // The test was off when onBeforeDraw ran, so it is switched off again; left on, it would
        // clip whatever is drawn next.
        glDisable(GL_SCISSOR_TEST);
    }
}
