#pragma once
// tern::LayerMultiplex holds a list of layers and shows exactly one of them as its child; switching
// makes another layer of the list the child. The list retains its layers, so a layer switched away
// from stays alive. Main thread only.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "tern/base/Vector.h"
#include "tern/scene/Layer.h"

namespace tern {

class LayerMultiplex : public Layer {
public:
    // Autoreleased multiplex with an empty list and no child.
    static LayerMultiplex* create();
    // The given layers, ended by a null pointer; the first becomes the child.
    static LayerMultiplex* create(Layer* layer, ...);
    static LayerMultiplex* createWithLayer(Layer* layer);
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);

    bool init() override;
    [[nodiscard]] bool initWithLayers(Layer* layer, va_list layers);
    // A non-empty list; its first layer becomes the child.
    [[nodiscard]] bool initWithArray(const Vector<Layer*>& layers);

    // Appends to the list (retained); it does not become a child.
    void addLayer(Layer* layer);

    // Removes the current layer from the children with cleanup and adds layer n.
    void switchTo(int n);
    // As switchTo, but the list also gives up the current layer: it is destroyed unless someone
    // else holds it. It leaves the list, so the layers after it move one index down; n counts
    // the list as it was before the call and must not name the released layer.
    void switchToAndReleaseMe(int n);

    // "<LayerMultiplex | Tag = %d, Layers = %d" with the number of children.
    std::string getDescription() const override;

    int64_t getEnabledLayer() const { return _enabledLayer; }
    const Vector<Layer*>& getLayers() const { return _layers; }

protected:
    LayerMultiplex() = default;
    ~LayerMultiplex() override;

private:
    // Autoreleases on success, else deletes.
    static LayerMultiplex* finishCreate(LayerMultiplex* ret, bool ok);
    void removeEnabledLayer();

    uint32_t _enabledLayer = 0;
    Vector<Layer*> _layers;  // retains each
};

}  // namespace tern
