#pragma once
// tern::Node, the base of everything that lives in a scene graph: scenes, layers, sprites, cameras,
// labels, widgets and every screen and world element of the game.
//
// A node carries a local transform (position, rotation, scale, skew, anchor point, content size),
// an ordered list of retained children with a weak link back to its parent, a tag and a name, the
// enter/exit lifecycle, the director's scheduler, action manager and event dispatcher, a colour and
// opacity that can cascade to its children, and a camera mask. Once per frame and per camera the
// scene walks its tree through visit, which keeps the transforms current, sorts the children by
// local Z and order of arrival and lets each node file its render commands in draw.
//
// Timers, the per-frame update and actions registered while a node is off the stage are paused;
// entering the stage resumes them, leaving it pauses them again.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tern/base/Ref.h"
#include "tern/base/RefPtr.h"
#include "tern/base/Vector.h"
#include "tern/math/AffineTransform.h"
#include "tern/math/Mat4.h"
#include "tern/math/Quaternion.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/ternGeometry.h"
#include "tern/math/ternTypes.h"
#include "tern/runtime/Timer.h"

namespace tern {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// The flags visit passes down the tree and hands to draw.
enum {
    FLAGS_TRANSFORM_DIRTY = (1 << 0),     // this node's or an ancestor's transform changed
    FLAGS_CONTENT_SIZE_DIRTY = (1 << 1),  // this node's or an ancestor's content size changed
    FLAGS_DIRTY_MASK = (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY),
};

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Autoreleased node, or null when init fails.
    static Node* create();

    // Where the director publishes its event dispatcher (and where a test may put its own): new
    // nodes take (and retain) this one when it is set, the director's otherwise. Setting one
    // creates the director first when there is none.
    static void setDefaultEventDispatcher(EventDispatcher* dispatcher);
    static EventDispatcher* getDefaultEventDispatcher();

    ~Node() override;

    virtual bool init();
    // "<Node | Tag = %d", without a closing bracket.
    virtual std::string getDescription() const;

    // Z order among siblings; equal values keep the order of arrival. Changing it reorders the node
    // in its parent and re-sorts its listeners at the next dispatch.
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    // Stores only.
    virtual void _setLocalZOrder(int localZOrder) { _localZOrder = localZOrder; }
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    // The renderer's sort key.
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    int getOrderOfArrival() const { return _orderOfArrival; }
    // A negative value is a programming error.
    void setOrderOfArrival(int orderOfArrival);

    // Scale. getScale needs equal X and Y factors (asserted).
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    // All three factors.
    virtual void setScale(float scale);
    virtual float getScale() const;
    // X and Y; Z keeps its value.
    virtual void setScale(float scaleX, float scaleY);

    // Position in the parent's space, in points. Setting it ends normalized positioning.
    virtual void setPosition(const Vec2& position);
    // As a fraction of the parent's content size, applied during the visit; needs a parent there.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getPositionZ() const { return _positionZ; }
    virtual float getVertexZ() const { return getPositionZ(); }

    // Skew angles in degrees.
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    // Normalized anchor point: (0, 0) lower left, (1, 1) upper right of the content.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    // The anchor point times the content size.
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // Untransformed size in points.
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    // An invisible node and its whole subtree are skipped by the visit.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // Rotation in degrees, clockwise. getRotation needs equal rotation skews (asserted).
    virtual void setRotation(float rotation);
    virtual float getRotation() const;
    // (rotation about X, rotation about Y, rotation about Z) in degrees.
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const { return _rotationQuat; }
    // The Z rotation applied to the node's X axis and to its Y axis; equal for a plain rotation.
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual float getRotationX() const { return getRotationSkewX(); }
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    virtual float getRotationY() const { return getRotationSkewY(); }
    // When set, the position names the node's lower-left corner instead of its anchor point.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Children. A parent holds one reference to each child; the child keeps its camera mask. The
    // forms without a tag or name keep the child's own; a child must not have a parent yet.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // The first child in list order with the tag (not INVALID_TAG), or null.
    virtual Node* getChildByTag(int tag) const;
    // The first child in list order with exactly that (non-empty) name, or null.
    virtual Node* getChildByName(const std::string& name) const;
    // Offers every descendant the path matches to the callback until it returns true. The path is
    // "/"-separated segments, each an ECMAScript regular expression that must match a child's whole
    // name; a leading "//" searches the whole subtree, a trailing "/.." goes one level further down
    // through any child named with letters and digits only. A segment that is not a valid
    // expression matches nothing (logged once per pattern text).
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual int64_t getChildrenCount() const { return _children.size(); }
    // Marks the transform changed.
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // A node that is not a child is ignored. A running child exits first; cleanup stops its actions
    // and timers for good, otherwise they stay, paused, for a later re-addition.
    virtual void removeChild(Node* child, bool cleanup = true);
    // A missing tag or name logs and changes nothing.
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Sets the child's local Z and gives it a new order of arrival (it moves behind its equals).
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local Z, then order of arrival, when an addition or reorder marked them.
    virtual void sortAllChildren();
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name);

    // Caller's pointer, never freed by the node.
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    // Caller's object, retained.
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);

    // The shader program state the node draws with; retained and bound to this node.
    virtual void setGLProgramState(GLProgramState* glProgramState);
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    // Takes the program's shared state (kept when the current state already uses the program).
    virtual void setGLProgram(GLProgram* glprogram);
    // The state's program, or null without a state.
    GLProgram* getGLProgram() const;

    // Lifecycle. Children enter before their parent is marked running; the parent is marked off
    // the stage before its children leave. Overrides call the base version.
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and timers, recursively. Listeners, components and children stay.
    virtual void cleanup();

    // Draws nothing in Node; drawable classes file their render commands here.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // With the director's renderer, this node's model-view transform and FLAGS_TRANSFORM_DIRTY.
    virtual void draw();
    // Refreshes transforms, sorts the children and draws the subtree: children of negative local Z,
    // then this node (when the visiting camera sees it), then the rest.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // With the director's renderer, the top of its model-view stack and FLAGS_TRANSFORM_DIRTY.
    virtual void visit();
    // The scene at the root of the node's tree, or null (also for a scene itself).
    virtual Scene* getScene() const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    // Services. Each is retained; replacing one moves nothing over: the node's listeners, actions or
    // timers on the old one are dropped.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    // Actions, forwarded to the action manager; without one they do nothing (null, 0).
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopActionsByFlags(unsigned int flags);
    Action* getActionByTag(int tag);
    int64_t getNumberOfRunningActions() const;

    // Per-frame update of this node at a priority (lower first); registered paused while the node
    // is off the stage. Registering again at the same priority keeps the entry.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    // Called every frame once scheduled; Node's runs its components. Seconds.
    virtual void update(float delta);

    // Timers of this node, registered paused while it is off the stage. Intervals and delays in
    // seconds; an interval of 0 runs every frame.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    bool isScheduled(SEL_SCHEDULE selector);
    bool isScheduled(const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    // Every timer and the update of this node.
    void unscheduleAllCallbacks();

    // Pause or resume this node's timers, update, actions and listeners (not its children's).
    virtual void resume();
    virtual void pause();
    void resumeSchedulerAndActions() { resume(); }
    void pauseSchedulerAndActions() { pause(); }

    // Children's geometry kept elsewhere (sprites in a batch) is refreshed here.
    virtual void updateTransform();

    // Transforms, computed on demand and cached.
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // Up to the ancestor (excluded); a null or unrelated ancestor gives the transform to the root.
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    // Replaces the cached transform until the next change of a transform property.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    // Advances whenever any node's transform or parent changes: a value seen again means that no
    // node-to-world transform changed in between. An override of getNodeToParentTransform whose result
    // changes by other means must call markTransformChanged.
    static uint64_t getTransformEpoch() { return s_transformEpoch; }
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    // The world is the root of the node's tree; no camera or projection is included.
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }
    // Multiplied onto the right of the node-to-parent transform; null turns it off.
    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const AffineTransform& additionalTransform);

    // Components by name. The first one creates the container and schedules the node's update;
    // removeAllComponents unschedules it.
    virtual bool addComponent(Component* component);
    Component* getComponent(const std::string& name);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // Opacity and colour. Displayed = own x parent's displayed / 255 while the parent cascades.
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    // Kept by classes that premultiply colour by opacity; Node has no such flag.
    virtual void setOpacityModifyRGB(bool value) { (void)value; }
    virtual bool isOpacityModifyRGB() const { return false; }

    // Cameras whose flag shares a bit with the mask draw the node; with applyChildren the whole
    // subtree takes the mask.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }
    // True when no camera is visiting or the visiting camera's flag shares a bit with the mask.
    bool isVisitableByVisitingCamera() const;

    // Coordinate conversion between this node's space and the world (the root of its tree).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // Window coordinates of the design resolution, y down; needs the director's view.
    Vec2 convertToWindowSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // Lifecycle callbacks, called by the matching step when set.
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    void setOnExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }

    // The model-view transform of the last visit that refreshed it.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    // parentTransform x the node-to-parent transform.
    Mat4 transform(const Mat4& parentTransform);
    // The flags this node passes down a visit; refreshes the model-view transform when they say so.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);

protected:
    Node();

    // Called after every change of the displayed opacity or colour.
    virtual void updateColor() {}
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();

    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void insertChild(Node* child, int z);
    void childrenAlloc() { _children.reserve(4); }
    void detachChild(Node* child, int64_t index, bool doCleanup);
    // The exit, cleanup and unlink steps of removing one child of many.
    void detachSteps(Node* child, bool cleanup);
    // True when the callback stopped the enumeration.
    bool doEnumerate(std::string name, std::function<bool(Node*)> callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const;

    // The quaternion from the four angles, and the angles from the quaternion.
    void updateRotationQuat();
    void updateRotation3D();
    // Transform dirty, inverse dirty and transform updated.
    void markTransformChanged();

    // Script-engine hooks of the lifecycle steps; false when the script engine handled the event
    // and the step must end.
    bool offerNodeEventToScript(int event);
    void sendNodeEventToLua(int event);

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;  // Z rotation of the node's X axis
    float _rotationZ_Y = 0.0f;  // Z rotation of the node's Y axis
    Quaternion _rotationQuat;   // kept in step with the four angles
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    bool _normalizedPositionDirty = false;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _contentSizeDirty = true;
    Mat4 _modelViewTransform;
    mutable Mat4 _transform;  // node to parent
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;  // parent to node
    mutable bool _inverseDirty = true;
    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;  // since the last visit

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Vector<Node*> _children;
    Node* _parent = nullptr;        // weak
    Director* _director = nullptr;  // not retained
    int _tag = INVALID_TAG;
    std::string _name;
    std::size_t _hashOfName = 0;
    void* _userData = nullptr;  // not owned
    RefPtr<Ref> _userObject;
    RefPtr<GLProgramState> _glProgramState;
    int _orderOfArrival = 0;
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _transitionFinished = false;
    int _updateScriptHandler = 0;
    int _scriptType = 0;                                // of the script engine installed at construction; 0 when none
    ComponentContainer* _componentContainer = nullptr;  // owned
    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    unsigned short _cameraMask = 1;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    // Handed out and advanced by every child addition and reorder.
    static int s_globalOrderOfArrival;
    static uint64_t s_transformEpoch;
};

// Local Z ascending, then order of arrival ascending.
bool nodeComparisonLess(Node* n1, Node* n2);

}  // namespace tern
