#pragma once
// tern::ui::PageViewIndicator shows one dot per page of a page view, centred on its origin along the
// view's direction, and a highlighted dot over the current page. Main thread only.
#include "tern/scene/ProtectedNode.h"
#include "tern/ui/UIScrollView.h"

namespace tern {

class Sprite;

namespace ui {

class PageViewIndicator : public ProtectedNode {
public:
    static PageViewIndicator* create();

    void setDirection(ScrollView::Direction direction);
    // As many dots as pages.
    void reset(int64_t numberOfTotalPages);
    // Moves the highlighted dot over the page's dot; an index out of range changes nothing.
    void indicate(int64_t index);
    void clear();
    void setSpaceBetweenIndexNodes(float spaceBetweenIndexNodes);
    float getSpaceBetweenIndexNodes() const { return _spaceBetweenIndexNodes; }
    void setSelectedIndexColor(const Color3B& color);
    const Color3B& getSelectedIndexColor() const;
    void setIndexNodesColor(const Color3B& indexNodesColor);
    const Color3B& getIndexNodesColor() const { return _indexNodesColor; }
    void setIndexNodesScale(float indexNodesScale);
    float getIndexNodesScale() const { return _indexNodesScale; }
    // Dots drawn from an image file or a sprite frame instead of the built-in dot.
    void setIndexNodesTexture(const std::string& texName,
                              Widget::TextureResType texType = Widget::TextureResType::LOCAL);
    int64_t getIndexNodeCount() const { return _indexNodes.size(); }
    Sprite* getCurrentIndexNode() const { return _currentIndexNode; }

    bool init() override;

protected:
    PageViewIndicator() = default;

    void increaseNumberOfPages();
    void decreaseNumberOfPages();
    void rearrange();

    ScrollView::Direction _direction = ScrollView::Direction::HORIZONTAL;
    Vector<Sprite*> _indexNodes;
    Sprite* _currentIndexNode = nullptr;  // protected child
    float _spaceBetweenIndexNodes = 23.0f;
    float _indexNodesScale = 1.0f;
    Color3B _indexNodesColor = Color3B::WHITE;
    bool _useDefaultTexture = true;
    std::string _indexNodesTextureFile;
    Widget::TextureResType _indexNodesTexType = Widget::TextureResType::LOCAL;
};

}  // namespace ui
}  // namespace tern
