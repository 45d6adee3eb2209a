// The node's construction, transform properties, transforms and visit. Children are in
// NodeChildren.cpp, the lifecycle, scheduling, actions and components in NodeLifecycle.cpp, colour,
// opacity, camera mask and coordinate conversion in NodeColor.cpp.
#include "tern/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Camera.h"
#include "tern/scene/ComponentContainer.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace tern {

int Node::s_globalOrderOfArrival = 1;
// Only ever incremented in this code. It starts at 1, so a reader whose stored value begins at 0
// sees a difference on its first check.
uint64_t Node::s_transformEpoch = 1;

namespace {

EventDispatcher* s_defaultEventDispatcher = nullptr;  // retained

// The float nearest pi / 180, and its inverse as the engine has always written it.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace

// Keys (Z 0, arrival 7), (0, 9) and (-1, 12) sort as -1, then 7, then 9. For two equal keys
// neither node is less, as the sort requires.
bool nodeComparisonLess(Node* n1, Node* n2) {
    return n1->getLocalZOrder() < n2->getLocalZOrder() ||
           (n1->getLocalZOrder() == n2->getLocalZOrder() && n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

// Passing null clears the default, and nodes created afterwards take the director's dispatcher.
// Existing nodes keep the one they already hold.
void Node::setDefaultEventDispatcher(EventDispatcher* dispatcher) {
    // The director publishes its own dispatcher here when it is created; creating it first keeps
    // that from replacing the one set now.
    if (dispatcher && !Director::getInstanceIfCreated()) Director::getInstance();
    if (dispatcher == s_defaultEventDispatcher) return;
    // Retained before the old one is released, so the new dispatcher survives even if the old one
    // held the last reference to it.
    TN_SAFE_RETAIN(dispatcher);
    TN_SAFE_RELEASE(s_defaultEventDispatcher);
    s_defaultEventDispatcher = dispatcher;
}

EventDispatcher* Node::getDefaultEventDispatcher() { return s_defaultEventDispatcher; }

Node* Node::create() {
    auto* ret = new Node();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Node::Node() {
    _director = Director::getInstance();
    _actionManager = _director->getActionManager();
    _scheduler = _director->getScheduler();
    // Chosen once, at construction; a later setDefaultEventDispatcher does not reach this node.
    _eventDispatcher = s_defaultEventDispatcher ? s_defaultEventDispatcher : _director->getEventDispatcher();

    ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine();
    _scriptType = engine ? engine->scriptKind() : kScriptTypeNone;
}

Node::~Node() {
    // A handler of 0 means none was registered. The engine is looked up again because it may have
    // gone since the node was built.
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine())
            engine->dropScriptHandler(_updateScriptHandler);
    }
    _userObject = nullptr;
    _glProgramState = nullptr;

    // Children outlive this node only when held elsewhere; they must not point back at it.
    for (Node* child : _children) child->_parent = nullptr;
    // Orphaned children lose their ancestors' transforms, so their world transforms change. Their
    // own node-to-parent matrices stay valid.
    if (!_children.empty()) ++s_transformEpoch;

    removeAllComponents();
    TN_SAFE_DELETE(_componentContainer);

    // Both calls work through the manager and the scheduler, so they must come before those
    // pointers are cleared.
    stopAllActions();
    unscheduleAllCallbacks();
    _actionManager = nullptr;
    _scheduler = nullptr;

    // A destroyed node leaves no listener behind, stored or pending.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);

    TN_ASSERT(!_running,
              "Node still marked as running on node destruction! Was base class onExit() called in "
              "derived class onExit() implementations?");
}

bool Node::init() { return true; }

std::string Node::getDescription() const { return StringUtils::format("<Node | Tag = %d", _tag); }

// The three flags have separate consumers: getNodeToParentTransform clears _transformDirty,
// getParentToNodeTransform clears _inverseDirty, and processParentFlags clears _transformUpdated.
// A getter called between two visits may rebuild the matrix, and the next visit must still learn
// that the node moved.
void Node::markTransformChanged() {
    ++s_transformEpoch;
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

// Z orders

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    // Stored here first, since a node without a parent has nobody to reorder it and would
    // otherwise lose the value.
    _setLocalZOrder(localZOrder);
    if (_parent) _parent->reorderChild(this, localZOrder);
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    // Listener order depends on this value. Sibling order and the transform do not, so neither is
    // marked.
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setOrderOfArrival(int orderOfArrival) {
    TN_ASSERT(orderOfArrival >= 0, "Invalid orderOfArrival");
    _orderOfArrival = orderOfArrival;
}

// Scale

void Node::setScaleX(float scaleX) {
    // Like the other setters with such a check, setting the same value again leaves the cached
    // matrices and the epoch alone, so repeating it every frame forces no rebuild.
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    markTransformChanged();
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformChanged();
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    markTransformChanged();
}

void Node::setScale(float scale) {
    // Z is compared too: with factors 1, 1, 2, setScale(1) still has to reset Z. The two-argument
    // form below ignores Z.
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformChanged();
}

float Node::getScale() const {
    TN_ASSERT(_scaleX == _scaleY, "TNNode#scale. ScaleX != ScaleY. Don't know which one to return");
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformChanged();
}

// Position

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setPosition(float x, float y) {
    if (_position.x == x && _position.y == y) return;
    _position.x = x;
    _position.y = y;
    markTransformChanged();
    // Otherwise processParentFlags could overwrite this position with the normalized one at a
    // later visit.
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

// Goes through the virtual two-argument setPosition, so a subclass that overrides it also sees
// changes to a single axis.
void Node::setPositionX(float x) { setPosition(x, _position.y); }

void Node::setPositionY(float y) { setPosition(_position.x, y); }

void Node::setPositionZ(float positionZ) {
    if (_positionZ == positionZ) return;
    _positionZ = positionZ;
    markTransformChanged();
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }

void Node::setNormalizedPosition(const Vec2& position) {
    if (_normalizedPosition.equals(position)) return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    // The position in points depends on the parent's size, so it is left to processParentFlags;
    // getPosition returns the old value until that visit.
    _normalizedPositionDirty = true;
    markTransformChanged();
}

// Skew, anchor, size, visibility

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) return;
    _skewX = skewX;
    markTransformChanged();
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) return;
    _skewY = skewY;
    markTransformChanged();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (anchorPoint.equals(_anchorPoint)) return;
    _anchorPoint = anchorPoint;
    // Derived from size and anchor, so both setters recompute it: size 200 x 100 with anchor (0.5,
    // 0.5) gives (100, 50).
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformChanged();
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize.equals(_contentSize)) return;
    _contentSize = contentSize;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    // The next visit turns this into FLAGS_CONTENT_SIZE_DIRTY, which makes children with a
    // normalized position place themselves again.
    _contentSizeDirty = true;
    markTransformChanged();
}

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // A node shown again may have moved with its ancestors while hidden.
    if (_visible) markTransformChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformChanged();
}

// Changes only the back link; neither parent's child list nor a reference count is touched. The
// local matrix does not depend on the parent, but the world and model-view transforms do, hence
// the mark.
void Node::setParent(Node* parent) {
    _parent = parent;
    markTransformChanged();
}

// Rotation

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation) return;
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformChanged();
    updateRotationQuat();
}

float Node::getRotation() const {
    TN_ASSERT(_rotationZ_X == _rotationZ_Y, "TNNode#rotation. RotationX != RotationY. Don't know which one to return");
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
    // Marking before the fields change is harmless, because it only sets flags and no matrix is
    // built until a getter or a visit asks for one.
    markTransformChanged();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const {
    TN_ASSERT(_rotationZ_X == _rotationZ_Y, "_rotationZ_X != _rotationZ_Y");
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

// There is no check for an equal value, so each call marks the transform. The angles are derived
// with formulas that assume a quaternion of unit length.
void Node::setRotationQuat(const Quaternion& quat) {
    _rotationQuat = quat;
    updateRotation3D();
    markTransformChanged();
}

void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    markTransformChanged();
    updateRotationQuat();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    markTransformChanged();
    updateRotationQuat();
}

void Node::updateRotationQuat() {
    // While the two Z skews differ the quaternion holds only the X and Y rotations; the skews are
    // applied separately when the transform is built.
    const float halfRadx = _rotationX * kDegreesToRadians / 2.0f;
    const float halfRady = _rotationY * kDegreesToRadians / 2.0f;
    // The minus turns clockwise degrees into the counter-clockwise angle the matrix math uses. A
    // rotation of 90 gives a half angle of about -0.785 and the quaternion (0, 0, -0.707, 0.707).
    const float halfRadz = _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * kDegreesToRadians / 2.0f : 0.0f;
    const float coshalfRadx = std::cos(halfRadx), sinhalfRadx = std::sin(halfRadx);
    const float coshalfRady = std::cos(halfRady), sinhalfRady = std::sin(halfRady);
    const float coshalfRadz = std::cos(halfRadz), sinhalfRadz = std::sin(halfRadz);
    // Product of the three half-angle rotations: X is applied first, then Y, then Z.
    // updateRotation3D inverts exactly this order, so the two must change together.
    _rotationQuat.x = sinhalfRadx * coshalfRady * coshalfRadz - coshalfRadx * sinhalfRady * sinhalfRadz;
    _rotationQuat.y = coshalfRadx * sinhalfRady * coshalfRadz + sinhalfRadx * coshalfRady * sinhalfRadz;
    _rotationQuat.z = coshalfRadx * coshalfRady * sinhalfRadz - sinhalfRadx * sinhalfRady * coshalfRadz;
    _rotationQuat.w = coshalfRadx * coshalfRady * coshalfRadz + sinhalfRadx * sinhalfRady * sinhalfRadz;
}

void Node::updateRotation3D() {
    const float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
    float sy = 2.0f * (w * y - z * x);
    // Rounding can push the value slightly beyond 1, where asin would return NaN.
    sy = std::clamp(sy, -1.0f, 1.0f);
    // asin limits this angle to -90..90, so a larger Y rotation reads back as an equivalent set of
    // three angles.
    _rotationY = std::asin(sy);
    _rotationZ_X = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));

    _rotationX *= kRadiansToDegrees;
    _rotationY *= kRadiansToDegrees;
    // Back to clockwise degrees: (0, 0, -0.707, 0.707) gives atan2(-1, 0) = -90 and is stored as
    // 90. Both skews get the same value, since a quaternion cannot express a difference between
    // them.
    _rotationZ_X = _rotationZ_Y = -_rotationZ_X * kRadiansToDegrees;
}

// Transforms

const Mat4& Node::getNodeToParentTransform() const {
    // The returned reference points to the cached member, so its contents change with the next
    // rebuild.
    if (!_transformDirty) return _transform;

    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // Moves the anchor away from the position so that the lower-left corner lands there: position
    // (10, 20) with anchor (100, 50) in points puts the anchor at (110, 70).
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    const bool needsSkewMatrix = _skewX != 0.0f || _skewY != 0.0f;

    // Without skew the anchor is folded into the translation around the rotation. With skew the
    // anchor is taken off after the skew (below), so rotation and skew both turn about the anchor
    // and the anchor stays on the position.
    Vec2 anchorPoint;
    if (!needsSkewMatrix) {
        // In scaled units, because the scale is multiplied into the matrix only after this offset
        // has been applied.
        anchorPoint = Vec2(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
        if (!_anchorPointInPoints.isZero()) {
            x -= anchorPoint.x;
            y -= anchorPoint.y;
        }
    }

    Mat4 translation;
    // Without skew the addition cancels the subtraction above, so this translates to the position
    // itself. With skew anchorPoint stays zero.
    Mat4::createTranslation(x + anchorPoint.x, y + anchorPoint.y, z, &translation);
    Mat4::createRotation(_rotationQuat, &_transform);

    // The quaternion leaves out the Z rotation in this case, so it is multiplied in here from the
    // left. The x axis goes to (cy, sy) and the y axis to (-sx, cx); with equal angles this would
    // be a plain rotation.
    if (_rotationZ_X != _rotationZ_Y) {
        const float radiansX = -_rotationZ_X * kDegreesToRadians;
        const float radiansY = -_rotationZ_Y * kDegreesToRadians;
        const float cx = std::cos(radiansX), sx = std::sin(radiansX);
        const float cy = std::cos(radiansY), sy = std::sin(radiansY);
        float* m = _transform.m;
        // Both new rows are computed from both old rows, so the old values are saved before the
        // first one is overwritten.
        const float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5], m8 = m[8], m9 = m[9];
        m[0] = cy * m0 - sx * m1;
        m[4] = cy * m4 - sx * m5;
        m[8] = cy * m8 - sx * m9;
        m[1] = sy * m0 + cx * m1;
        m[5] = sy * m4 + cx * m5;
        m[9] = sy * m8 + cx * m9;
    }

    _transform = translation * _transform;
    // Applied in the rotated axes, so the anchor ends up on the position. With position 100,
    // anchor 50, scale 2 and no rotation, the origin lands at 0 and the anchor at 0 + 2 * 50 =
    // 100.
    _transform.translate(-anchorPoint.x, -anchorPoint.y, 0.0f);

    // Scaling the columns equals multiplying by a scale matrix on the right. The translation in
    // m[12] to m[14] is left alone.
    if (_scaleX != 1.0f) {
        _transform.m[0] *= _scaleX, _transform.m[1] *= _scaleX, _transform.m[2] *= _scaleX;
    }
    if (_scaleY != 1.0f) {
        _transform.m[4] *= _scaleY, _transform.m[5] *= _scaleY, _transform.m[6] *= _scaleY;
    }
    if (_scaleZ != 1.0f) {
        _transform.m[8] *= _scaleZ, _transform.m[9] *= _scaleZ, _transform.m[10] *= _scaleZ;
    }

    if (needsSkewMatrix) {
        Mat4 skewMatrix;
        skewMatrix.m[1] = std::tan(_skewY * kDegreesToRadians);
        // m[4] adds a share of y to x: a skew of 45 has tangent 1 and moves the point (0, 10) to
        // (10, 10).
        skewMatrix.m[4] = std::tan(_skewX * kDegreesToRadians);
        _transform = _transform * skewMatrix;
        if (!_anchorPointInPoints.isZero()) {
            float* m = _transform.m;
            // The anchor is unscaled here because m already contains rotation, scale and skew.
            m[12] += m[0] * -_anchorPointInPoints.x + m[4] * -_anchorPointInPoints.y;
            m[13] += m[1] * -_anchorPointInPoints.x + m[5] * -_anchorPointInPoints.y;
        }
    }

    // Being on the right, it acts on the node's points before scale, rotation and position do.
    if (_useAdditionalTransform) _transform = _transform * _additionalTransform;

    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    AffineTransform ret;
    // An affine transform holds only 2D terms, so depth and the matrix's z row and column are
    // lost.
    GLToCGAffine(getNodeToParentTransform().m, &ret);
    return ret;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
    Mat4 t(getNodeToParentTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent()) {
        // Ancestors multiply from the left, so the node's own transform acts first: a node at (10,
        // 0) in a parent at (100, 0) comes out at (110, 0).
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
    AffineTransform t(getNodeToParentAffineTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent()) {
        // The argument order is the reverse of the matrix product above: the first argument is the
        // one applied first.
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    }
    return t;
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    ++s_transformEpoch;
    _transform = transform;
    // Clearing the flag stops the getter from rebuilding over the given matrix. Position, scale
    // and the other properties keep their old values and no longer describe it.
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
}

const Mat4& Node::getParentToNodeTransform() const {
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    AffineTransform ret;
    GLToCGAffine(getParentToNodeTransform().m, &ret);
    return ret;
}

Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }

AffineTransform Node::getNodeToWorldAffineTransform() const { return getNodeToParentAffineTransform(nullptr); }

// Not cached: each call walks to the root and inverts the product, so keep the result when
// converting many points.
Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform == nullptr) {
        _useAdditionalTransform = false;
    } else {
        // Copied, so the caller's matrix need not outlive the call; the affine overload relies on
        // this when it passes a local.
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    }
    markTransformChanged();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform) {
    Mat4 tmp;
    CGAffineToGL(additionalTransform, tmp.m);
    setAdditionalTransform(&tmp);
}

Mat4 Node::transform(const Mat4& parentTransform) { return parentTransform * getNodeToParentTransform(); }

void Node::updateTransform() {
    for (Node* child : _children) child->updateTransform();
}

// Visit

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    if (_usingNormalizedPosition) {
        TN_ASSERT(_parent, "setNormalizedPosition() doesn't work with orphan nodes");
        // Recomputed only for a new fraction or a size change above this node: (0.5, 0.25) in a
        // 400 x 200 parent gives (200, 50).
        if ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty) {
            const Size& s = _parent->getContentSize();
            _position.x = _normalizedPosition.x * s.width;
            _position.y = _normalizedPosition.y * s.height;
            // The position is written directly because setPosition would end normalized mode. This
            // must precede the flags below, which read _transformUpdated.
            markTransformChanged();
            _normalizedPositionDirty = false;
        }
    }

    // Inherited flags are kept, so a node that did not move itself still refreshes when an
    // ancestor did.
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);

    // With no dirty flag the model-view matrix of the previous visit is reused.
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = this->transform(parentTransform);

    // Cleared only after being copied into flags, which carries the change down to the children.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

bool Node::isVisitableByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    // One shared bit is enough: a camera flag of 2 misses mask 1 but matches mask 3.
    return camera == nullptr || (camera->getCameraFlag() & _cameraMask) != 0;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden node keeps its pending flags for the visit that shows it again.
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Paired with the popMatrix at the end; a return added in between would leave the director's
    // stack unbalanced.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The camera mask decides only this node's own draw; its children are visited regardless.
    const bool visibleByCamera = isVisitableByVisitingCamera();

    if (!_children.empty()) {
        // The loops below depend on sorted children, because the first one stops at the first
        // child that is not negative.
        sortAllChildren();
        int64_t i = 0;
        // The index carries over to the second loop. With local Z values -2, -1, 0, 3 the first
        // two children are visited, then this node draws, then 0 and 3 follow; a child at 0
        // therefore draws after its parent.
        for (; i < _children.size(); ++i) {
            Node* node = _children.at(i);
            if (node && node->_localZOrder < 0)
                node->visit(renderer, _modelViewTransform, flags);
            else
                break;
        }
        if (visibleByCamera) this->draw(renderer, _modelViewTransform, flags);
        // A child's visit may add or remove children: the index is re-checked every step.
        for (; i < _children.size(); ++i) {
            Node* node = _children.at(i);
            if (node) node->visit(renderer, _modelViewTransform, flags);
        }
    } else if (visibleByCamera) {
        this->draw(renderer, _modelViewTransform, flags);
    }

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::visit() {
    // The forced flag makes the whole visible subtree recompute its model-view transforms,
    // whatever its own flags say.
    visit(_director->getRenderer(), _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW),
          FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)renderer;
    (void)transform;
    (void)flags;
}

void Node::draw() { draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY); }

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Stable, so that children whose keys compare equal (a hand-set order of arrival) keep their order.
    std::stable_sort(_children.begin(), _children.end(), nodeComparisonLess);
    _reorderChildDirty = false;
}

// Queries

Rect Node::getBoundingBox() const {
    Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    // The result is axis-aligned: a 100 x 50 node turned by 90 degrees yields a box 50 wide and
    // 100 high. Only this node's content size counts, not its children.
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Scene* Node::getScene() const {
    if (_parent == nullptr) return nullptr;
    const Node* root = _parent;
    while (root->_parent) root = root->_parent;
    // A tree whose root is not a Scene yields null through the cast. The const_cast is needed
    // because this const method hands out a mutable scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

}  // namespace tern
