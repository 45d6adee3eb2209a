/*
 * Turns one node visit into an ordered run of render commands, so that whatever is drawn between a
 * begin and an end command can land in a grid's texture. The visit only queues work: the two
 * callbacks run later, when the renderer reaches them, and each looks at the grid again at that
 * moment. The setters retain what they are given and the destructor lets both references go. The
 * render group, the model-view matrix and the projection are changed during the visit and put back
 * before it returns.
 */
#include "tern/action/NodeGrid.h"

#include <new>

#include "tern/action/Grid.h"
#include "tern/base/Macros.h"
#include "tern/renderer/Renderer.h"
#include "tern/scene/Director.h"

namespace tern {

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

NodeGrid* NodeGrid::create(const Rect& rect) {
    NodeGrid* node = create();
    if (node) node->setGridRect(rect);
    return node;
}

NodeGrid::~NodeGrid() {
    TN_SAFE_RELEASE(_nodeGrid);
    TN_SAFE_RELEASE(_gridTarget);
}

void NodeGrid::setGrid(GridBase* grid) {
    // Retain first: setting the same grid again must not free it.
    TN_SAFE_RETAIN(grid);
    TN_SAFE_RELEASE(_nodeGrid);
    _nodeGrid = grid;
}

void NodeGrid::setTarget(Node* target) {
    // The order matters here as in setGrid: if the current target is passed again, releasing first
    // could drop its last reference.
    TN_SAFE_RETAIN(target);
    TN_SAFE_RELEASE(_gridTarget);
    _gridTarget = target;
}

void NodeGrid::onGridBeginDraw() {
    if (_nodeGrid && _nodeGrid->isActive()) _nodeGrid->beforeDraw();
}

void NodeGrid::onGridEndDraw() {
    if (_nodeGrid && _nodeGrid->isActive()) _nodeGrid->afterDraw(this);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Leaves before anything is pushed, so an invisible node has no group or matrix to pop.
    if (!_visible) return;

    // Only the transform bit goes on to the target and the children.
    const uint32_t dirty = processParentFlags(parentTransform, parentFlags) & FLAGS_TRANSFORM_DIRTY;

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    Director* director = Director::getInstance();
    TN_ASSERT(director != nullptr, "Director is null when setting matrix stack");
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    const bool gridActive = _nodeGrid && _nodeGrid->isActive();
    // This starting value is never used for a restore: setProjection runs only if the grid was
    // active, and then the director's own value has replaced it.
    Director::Projection beforeProjectionType = Director::Projection::_3D;
    if (gridActive) {
        beforeProjectionType = director->getProjection();
        _nodeGrid->set2DProjection();
    }

    _gridBeginCommand.init(_globalZOrder);
    // The callback holds a plain this pointer, so the node must stay alive until the renderer has
    // run the command.
    _gridBeginCommand.drawCallback = [this] { onGridBeginDraw(); };
    renderer->addCommand(&_gridBeginCommand);

    if (_gridTarget) _gridTarget->visit(renderer, _modelViewTransform, dirty);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        sortAllChildren();
        int64_t i = 0;
        // Relies on the sort above. With local z orders -2, -1, 0 and 3, this loop visits the
        // first two and stops at i = 2; the node then draws itself, and the second loop goes on
        // from 0. A null child also ends this loop.
        for (; i < _children.size(); ++i) {
            Node* node = _children.at(i);
            if (node && node->getLocalZOrder() < 0)
                node->visit(renderer, _modelViewTransform, dirty);
            else
                break;
        }
        if (visibleByCamera) this->draw(renderer, _modelViewTransform, dirty);
        for (; i < _children.size(); ++i) {
            Node* node = _children.at(i);
            if (node) node->visit(renderer, _modelViewTransform, dirty);
        }
    } else if (visibleByCamera) {
        this->draw(renderer, _modelViewTransform, dirty);
    }

    // The grid may have been switched by a visit above; restore what was changed at the start.
    if (gridActive) director->setProjection(beforeProjectionType);

    _gridEndCommand.init(_globalZOrder);
    _gridEndCommand.drawCallback = [this] { onGridEndDraw(); };
    renderer->addCommand(&_gridEndCommand);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

}  // namespace tern
