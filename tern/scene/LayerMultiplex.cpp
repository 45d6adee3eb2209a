/*
 * Keeps a list of layers and attaches one of them at a time to the node tree. The factories run
 * one of the init variants and pass the result to finishCreate. A switch fetches the new layer,
 * detaches the current one through removeEnabledLayer, stores the new index in _enabledLayer and
 * attaches the layer with addChild, so the index and the attached child change together.
 */
#include "tern/scene/LayerMultiplex.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"

namespace tern {
LayerMultiplex* LayerMultiplex::finishCreate(LayerMultiplex* ret, bool ok) {
    if (ok) {
        ret->autorelease();
        return ret;
    }
    // The init variants fail before they touch the list, so there is nothing to undo except the
    // object itself.
    delete ret;
    return nullptr;
}

LayerMultiplex* LayerMultiplex::create() {
    auto* ret = new LayerMultiplex();
    return finishCreate(ret, ret->init());
}

LayerMultiplex* LayerMultiplex::create(Layer* layer, ...) {
    va_list args;
    va_start(args, layer);
    auto* ret = new LayerMultiplex();
    const bool ok = ret->initWithLayers(layer, args);
    // va_end has to run in the function that called va_start, so the result is kept in ok until
    // the argument list is closed.
    va_end(args);
    return finishCreate(ret, ok);
}

LayerMultiplex* LayerMultiplex::createWithLayer(Layer* layer) { return create(layer, nullptr); }

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    auto* ret = new LayerMultiplex();
    return finishCreate(ret, ret->initWithArray(layers));
}

LayerMultiplex::~LayerMultiplex() {
    // Layers waiting in the list are not children, so a cleanup that recurses through the children
    // would miss them.
    for (Layer* layer : _layers) layer->cleanup();
}

bool LayerMultiplex::init() {
    if (!Layer::init()) return false;
    _enabledLayer = 0;
    return true;
}

bool LayerMultiplex::initWithLayers(Layer* layer, va_list layers) {
    if (!Layer::init()) return false;
    _layers.reserve(5);
    _layers.pushBack(layer);
    for (Layer* next = va_arg(layers, Layer*); next != nullptr; next = va_arg(layers, Layer*)) _layers.pushBack(next);
    _enabledLayer = 0;
    addChild(_layers.at(0));
    return true;
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers) {
    if (!Layer::init()) return false;
    _layers.reserve(layers.size());
    _layers.pushBack(layers);
    _enabledLayer = 0;
    addChild(_layers.at(0));
    return true;
}

void LayerMultiplex::addLayer(Layer* layer) { _layers.pushBack(layer); }

void LayerMultiplex::removeEnabledLayer() {
    if (_enabledLayer < _layers.size()) {
        Layer* current = _layers.at(_enabledLayer);
        // The parent check covers a layer that is selected but not attached: after create() and
        // addLayer, index 0 names a layer that was never added as a child.
        if (current->getParent() == this) removeChild(current, true);
    }
}

void LayerMultiplex::switchTo(int n) {
    TN_ASSERT(n < _layers.size(), "Invalid index in MultiplexLayer switchTo message");
    Layer* next = _layers.at(n);
    removeEnabledLayer();
    _enabledLayer = static_cast<uint32_t>(n);
    addChild(next);
}

void LayerMultiplex::switchToAndReleaseMe(int n) {
    TN_ASSERT(n < _layers.size(), "Invalid index in MultiplexLayer switchTo message");
    // Fetched before the erase, because n refers to the list as it is now.
    Layer* next = _layers.at(n);
    const int64_t released = _enabledLayer;
    TN_ASSERT(released >= _layers.size() || n != released, "Invalid index in MultiplexLayer switchTo message");
    removeEnabledLayer();
    if (released < _layers.size()) _layers.erase(released);
    // The index is looked up again after the erase. With layers A, B, C, A enabled and n = 2, the
    // list becomes B, C and the index stored for C is 1.
    _enabledLayer = static_cast<uint32_t>(_layers.getIndex(next));
    addChild(next);
}

std::string LayerMultiplex::getDescription() const {
    return StringUtils::format("<LayerMultiplex | Tag = %d, Layers = %d", _tag, static_cast<int>(getChildrenCount()));
}

}  // namespace tern
