/*
 * A container widget that arranges its children, paints an optional colour and image behind them
 * and can clip them to its box. Changes just raise _doLayoutDirty or _clippingRectDirty; the work
 * is done later, the arrangement in visit and the clipping rect when it is asked for. Background
 * nodes are protected children and are created on demand, so the setters store each value and pass
 * it on if the node exists. Clipping wraps the drawing of the contents in render commands, either
 * with a stencil shape the layout keeps outside its child lists or with a scissor rect cut down to
 * that of a clipping ancestor.
 */
#include "tern/ui/UILayout.h"

#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"
#include "tern/scene/DrawNode.h"
#include "tern/scene/LayerColor.h"
#include "tern/ui/StencilStateManager.h"
#include "tern/ui/UILayoutManager.h"
#include "tern/ui/UIScale9Sprite.h"

namespace tern::ui {

// Registers the class by name with the object factory, which makes instances through
// createInstance.
ObjectFactory::TInfo Layout::__Type("Layout", &Layout::createInstance);

Layout::Layout() : _stencileStateManager(new StencilStateManager()) {}

// The stencil shape is not a child, so the reference taken in stencilClippingVisit is given back
// here.
Layout::~Layout() {
    TN_SAFE_RELEASE(_clippingStencil);
    delete _stencileStateManager;
}

Layout* Layout::create() {
    auto* layout = new Layout();
    return autoreleasedOrNull(layout, layout->init());
}

Ref* Layout::createInstance() { return Layout::create(); }

Widget* Layout::createCloneInstance() { return Layout::create(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // The default choice of the child that receives focus; as a stored function it can be replaced
    // from outside.
    onPassFocusToChild = [this](FocusDirection direction, Widget* widget) {
        return findNearestChildWidgetIndex(direction, widget);
    };
    return true;
}

std::string Layout::getDescription() const { return "Layout"; }

void Layout::onEnter() {
    // When the script reports the event as handled, the native part below is left out entirely.
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Widget::onEnter();
    // The stencil shape is in no child list, so entering and leaving the scene has to be passed on
    // to it by hand.
    if (_clippingStencil) _clippingStencil->onEnter();
    // The layout may come back under another parent or at another place, so both the arrangement
    // and the cached clipping rect count as stale.
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnExit))
        return;
    Widget::onExit();
    if (_clippingStencil) _clippingStencil->onExit();
}

// Children

void Layout::addChild(Node* child) { Layout::addChild(child, child->getLocalZOrder(), child->getTag()); }

// The qualified call keeps to this class: an override in a subclass is not entered a second time
// by the short overloads.
void Layout::addChild(Node* child, int localZOrder) { Layout::addChild(child, localZOrder, child->getTag()); }

void Layout::addChild(Node* child, int localZOrder, int tag) {
    // The parameter is supplied before the child goes in, so a layout pass finds one of the
    // matching kind on it.
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// A parameter of the right kind is kept with its settings; a missing one or one of another kind is
// replaced by a default. Absolute layouts need none and leave the child as it is.
void Layout::supplyTheLayoutParameterLackToChild(Widget* child) {
    if (!child) return;
    switch (_layoutType) {
    case Type::ABSOLUTE:
        break;
    case Type::HORIZONTAL:
    case Type::VERTICAL:
        if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter()))
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter()))
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    }
}

// Layout

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    }
    _doLayoutDirty = true;
}

void Layout::requestDoLayout() { _doLayoutDirty = true; }

// Arranges the children now instead of at the next visit, for callers that read positions straight
// afterwards.
void Layout::forceDoLayout() {
    requestDoLayout();
    doLayout();
}

// However many changes came before, one pass serves them all. Children are sorted first so that
// the manager meets them in their final order. The flag is cleared last, so a request raised by
// the pass itself does not cause another one.
void Layout::doLayout() {
    if (!_doLayoutDirty) return;
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    _doLayoutDirty = false;
}

LayoutManager* Layout::createLayoutManager() {
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    default:
        // An absolute layout has no manager; its children stay where they were put.
        return nullptr;
    }
}

// The parts that depend on the size are brought up to date here: stencil shape, background image
// and colour nodes at once, arrangement and clipping rect by their flags. An image without
// nine-slice scaling is centred and keeps its texture's size.
void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setStencilClippingSize(_contentSize);
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage) {
        _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
        _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? _contentSize : _backGroundImageTextureSize);
    }
    if (_colorRender) _colorRender->setContentSize(_contentSize);
    if (_gradientRender) _gradientRender->setContentSize(_contentSize);
}

// Background colour

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (_colorType == type) return;
    // The node of the old type goes first. Its pointer is cleared together with the removal,
    // because the layout holds no reference of its own and the node may be destroyed.
    switch (_colorType) {
    case BackGroundColorType::NONE:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    case BackGroundColorType::SOLID:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        break;
    case BackGroundColorType::GRADIENT:
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    }
    _colorType = type;
    // The new node takes all the stored values, so colours, opacity and direction may be set
    // before the type is chosen. Order -2 puts it behind the background image, which sits at -1.
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_cOpacity);
        _colorRender->setColor(_cColor);
        addProtectedChild(_colorRender, -2, -1);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setOpacity(_cOpacity);
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, -2, -1);
        break;
    case BackGroundColorType::NONE:
        break;
    }
}

// The solid colour and the gradient colours are stored apart, so switching the type back and forth
// loses neither.
void Layout::setBackGroundColor(const Color3B& color) {
    _cColor = color;
    if (_colorRender) _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _gStartColor = startColor;
    if (_gradientRender) _gradientRender->setStartColor(startColor);
    _gEndColor = endColor;
    if (_gradientRender) _gradientRender->setEndColor(endColor);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _cOpacity = opacity;
    if (_colorType == BackGroundColorType::SOLID && _colorRender) _colorRender->setOpacity(opacity);
    if (_colorType == BackGroundColorType::GRADIENT && _gradientRender) _gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender) _gradientRender->setVector(vector);
}

// Background image

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    // An empty name changes nothing and keeps the current image; removeBackGroundImage is the way
    // to clear it.
    if (fileName.empty()) return;
    if (!_backGroundImage) {
        addBackGroundImage();
        _backGroundImage->setRenderingType(_backGroundScale9Enabled ? Scale9Sprite::RenderingType::SLICE
                                                                    : Scale9Sprite::RenderingType::SIMPLE);
    }
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    switch (_bgImageTexType) {
    case TextureResType::LOCAL:
        (void)_backGroundImage->initWithFile(fileName);
        break;
    case TextureResType::SPRITE_FRAME:
        (void)_backGroundImage->initWithSpriteFrameName(fileName);
        break;
    }
    // Read directly after loading, before the preferred size below can stretch the sprite: this is
    // the size that an image without nine-slice scaling returns to.
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? _contentSize : _backGroundImageTextureSize);
    // The stored colour and opacity are put on the sprite again after each load, which also covers
    // values set before there was an image.
    updateBackGroundImageRGBA();
}

void Layout::addBackGroundImage() {
    _backGroundImage = Scale9Sprite::create();
    _backGroundImage->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChild(_backGroundImage, -1, -1);
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

// Forgets the sprite, the file name and the texture size. Scaling mode, cap insets, colour and
// opacity stay and apply to the next image.
void Layout::removeBackGroundImage() {
    if (!_backGroundImage) return;
    removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (_backGroundScale9Enabled == enabled) return;
    _backGroundScale9Enabled = enabled;
    // The mode may be chosen before a file is known: the sprite is then made at once, and the load
    // returns early for the empty name.
    if (!_backGroundImage) {
        addBackGroundImage();
        setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    }
    _backGroundImage->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE
                                               : Scale9Sprite::RenderingType::SIMPLE);
    _backGroundImage->setPreferredSize(enabled ? _contentSize : _backGroundImageTextureSize);
    // Cap insets set while nine-slice scaling was off were just stored; this hands them to the
    // sprite when it is switched on.
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage) _backGroundImage->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    updateBackGroundImageColor();
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _backGroundImageOpacity = opacity;
    updateBackGroundImageOpacity();
}

void Layout::updateBackGroundImageColor() {
    if (_backGroundImage) _backGroundImage->setColor(_backGroundImageColor);
}

void Layout::updateBackGroundImageOpacity() {
    if (_backGroundImage) _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::updateBackGroundImageRGBA() {
    if (!_backGroundImage) return;
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

ResourceData Layout::getRenderFile() {
    ResourceData data;
    data.type = int(_bgImageTexType);
    data.file = _backGroundImageFileName;
    return data;
}

// Clipping

void Layout::setClippingEnabled(bool enabled) {
    if (enabled == _clippingEnabled) return;
    _clippingEnabled = enabled;
    // The stencil shape is made at the first stencil visit (it needs the GL context); it goes when
    // clipping is switched off.
    if (!enabled && _clippingStencil) {
        // Pairs with the onEnter given to the shape while the layout was running; the release then
        // drops the reference taken at its creation.
        if (_running) _clippingStencil->onExit();
        _clippingStencil->release();
        _clippingStencil = nullptr;
    }
}

// Clipping is switched off while the type changes, which disposes of a stencil shape the new type
// would not use, and then put back as it was.
void Layout::setClippingType(ClippingType type) {
    if (type == _clippingType) return;
    const bool clippingEnabled = isClippingEnabled();
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clippingEnabled);
}

// Reads _contentSize, not its argument, so the size has to be stored before the call. Returns
// early until the shape exists; stencilClippingVisit calls it again after making one.
void Layout::setStencilClippingSize(const Size& /*size*/) {
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil) return;
    // The shape is drawn in the layout's own space, so a move needs no redraw.
    const Vec2 rect[] = {Vec2::ZERO, Vec2(_contentSize.width, 0), Vec2(_contentSize.width, _contentSize.height),
                         Vec2(0, _contentSize.height)};
    const Color4F green(0, 1, 0, 1);
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(rect, 4, green, 0, green);
}

// World-space box of the layout, cut to the rect of the nearest clipping ancestor. The result is
// cached until the layout enters a scene, changes size, or is visited with a changed parent
// transform.
const Rect& Layout::getClippingRect() {
    if (!_clippingRectDirty) return _clippingRect;

    const Vec2 worldPos = convertToWorldSpace(Vec2::ZERO);
    const AffineTransform t = getNodeToWorldAffineTransform();
    // For a transform without rotation, a and d are the horizontal and vertical scale, so this is
    // the size in world units.
    const float scissorWidth = _contentSize.width * t.a;
    const float scissorHeight = _contentSize.height * t.d;

    // Searched afresh each time: a parent found before may have been moved or destroyed since.
    _clippingParent = nullptr;
    // Climbs through Layout ancestors and ends at the first node of another kind. The nearest
    // clipping ancestor is enough, because its own rect has already been cut by those above it.
    for (Node* parent = getParent(); parent;) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout) break;
        if (layout->isClippingEnabled()) {
            _clippingParent = layout;
            break;
        }
        parent = layout->getParent();
    }

    if (_clippingParent) {
        const Rect& parentClippingRect = _clippingParent->getClippingRect();
        float finalX = worldPos.x - scissorWidth * _anchorPoint.x;
        float finalY = worldPos.y - scissorHeight * _anchorPoint.y;
        float finalWidth = scissorWidth;
        float finalHeight = scissorHeight;

        // Each side that sticks out shortens the box. With the anchor at 0, a layout at x 50 and
        // 100 wide inside a parent rect from 80 to 280 has a left offset of -30, so it starts at
        // 80 and is 70 wide, ending at 150 as before.
        const float leftOffset = worldPos.x - parentClippingRect.origin.x;
        if (leftOffset < 0.0f) {
            finalX = parentClippingRect.origin.x;
            finalWidth += leftOffset;
        }
        const float rightOffset =
            (worldPos.x + scissorWidth) - (parentClippingRect.origin.x + parentClippingRect.size.width);
        if (rightOffset > 0.0f) finalWidth -= rightOffset;
        const float topOffset =
            (worldPos.y + scissorHeight) - (parentClippingRect.origin.y + parentClippingRect.size.height);
        if (topOffset > 0.0f) finalHeight -= topOffset;
        const float bottomOffset = worldPos.y - parentClippingRect.origin.y;
        if (bottomOffset < 0.0f) {
            finalY = parentClippingRect.origin.y;
            finalHeight += bottomOffset;
        }
        // A layout entirely outside its parent's rect would get a negative size here; 0 clips
        // everything away.
        if (finalWidth < 0.0f) finalWidth = 0.0f;
        if (finalHeight < 0.0f) finalHeight = 0.0f;
        _clippingRect = Rect(finalX, finalY, finalWidth, finalHeight);
    } else {
        _clippingRect = Rect(worldPos.x - scissorWidth * _anchorPoint.x, worldPos.y - scissorHeight * _anchorPoint.y,
                             scissorWidth, scissorHeight);
    }
    _clippingRectDirty = false;
    return _clippingRect;
}

// Drawing

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden layout returns before the layout pass, so its dirty flag waits until it is shown
    // again.
    if (!_visible) return;
    adaptRenderers();
    doLayout();
    if (_clippingEnabled) {
        switch (_clippingType) {
        case ClippingType::STENCIL:
            stencilClippingVisit(renderer, parentTransform, parentFlags);
            break;
        case ClippingType::SCISSOR:
            scissorClippingVisit(renderer, parentTransform, parentFlags);
            break;
        }
    } else {
        Widget::visit(renderer, parentTransform, parentFlags);
    }
}

// Queues the commands in the order they have to run: prepare the stencil, draw the shape into it,
// switch to testing against it, draw the contents, restore the state. The shape is made at the
// first visit and reused until clipping is switched off.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (!_clippingStencil) {
        _clippingStencil = DrawNode::create();
        if (!_clippingStencil) return;
        _clippingStencil->retain();
        _clippingStencil->setCameraMask(getCameraMask());
        // The shape missed the layout's own onEnter if it is made while the layout is running, so
        // it is entered here.
        if (_running) _clippingStencil->onEnter();
        setStencilClippingSize(_contentSize);
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    TN_ASSERT(director, "Director is null when setting matrix stack");
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // All that follows goes into the group's own queue, which keeps the stencil steps together
    // with the contents they enclose. popGroup and popMatrix at the end have to match these
    // pushes, so an early return in between would unbalance both stacks.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmdStencil.init(_globalZOrder);
    // The callback runs when the renderer reaches the command, not during the visit, so the layout
    // has to be alive until then.
    _beforeVisitCmdStencil.drawCallback = [this] { _stencileStateManager->onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmdStencil);

    _clippingStencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.drawCallback = [this] { _stencileStateManager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    sortAllChildren();
    sortAllProtectedChildren();

    // Both lists are sorted and each index carries on where its first loop stopped. The order is:
    // children below 0, protected children below 0, the layout itself, the other protected
    // children, the other children. A child with a negative order is thus drawn beneath the
    // background nodes.
    int64_t i = 0;
    int64_t j = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    for (; j < _protectedChildren.size(); ++j) {
        Node* child = _protectedChildren.at(j);
        if (!child || child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; j < _protectedChildren.size(); ++j) _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.drawCallback = [this] { _stencileStateManager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmdStencil);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A changed transform further up moves this layout in the world, so the cached rect cannot be
    // used any more.
    if (parentFlags & FLAGS_DIRTY_MASK) _clippingRectDirty = true;
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.drawCallback = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    // visit has already adapted the renderers and arranged the children, so the drawing goes
    // directly to ProtectedNode.
    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.drawCallback = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

// Runs at render time. The previous scissor state and rect are remembered so that a clipping
// layout nested in another can put them back.
void Layout::onBeforeVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    _scissorOldState = view->isScissorEnabled();
    if (!_scissorOldState) glEnable(GL_SCISSOR_TEST);
    const Rect& clippingRect = getClippingRect();
    _clippingOldRect = view->getScissorRect();
    if (!_clippingOldRect.equals(clippingRect)) {
        view->setScissorInPoints(clippingRect.origin.x, clippingRect.origin.y, clippingRect.size.width,
                                 clippingRect.size.height);
    }
}

void Layout::onAfterVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Under an outer scissor its rect is restored, unless it equals the one used here and was
    // never changed. If the test was off before, switching it off is enough.
    if (_scissorOldState) {
        if (!_clippingOldRect.equals(_clippingRect)) {
            view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y, _clippingOldRect.size.width,
                                     _clippingOldRect.size.height);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Layout::setCameraMask(unsigned short mask, bool applyChildren) {
    Widget::setCameraMask(mask, applyChildren);
    // The shape has to be visible to the same cameras as the contents, and no child list passes
    // the mask on to it.
    if (_clippingStencil) _clippingStencil->setCameraMask(mask, applyChildren);
}

// Cloning

void Layout::copySpecialProperties(Widget* widget) {
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout) return;
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColor(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setLayoutType(layout->_layoutType);
    setClippingEnabled(layout->_clippingEnabled);
    // May follow the enabling, because setClippingType switches clipping off and on again around
    // the change.
    setClippingType(layout->_clippingType);
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
    _isInterceptTouch = layout->_isInterceptTouch;
}

void Layout::copyClonedWidgetChildren(Widget* model) { Widget::copyClonedWidgetChildren(model); }

}  // namespace tern::ui
