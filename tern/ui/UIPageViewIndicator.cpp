#include "tern/ui/UIPageViewIndicator.h"

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/ternUtils.h"
#include "tern/scene/SceneUtils.h"
#include "tern/scene/Sprite.h"
#include "tern/ui/UIBuiltinImagesInternal.h"

namespace tern::ui {

PageViewIndicator* PageViewIndicator::create() {
    auto* indicator = new PageViewIndicator();
    return autoreleasedOrNull(indicator, indicator->init());
}

bool PageViewIndicator::init() {
    if (!ProtectedNode::init()) return false;
    _currentIndexNode = utils::createSpriteFromBase64(CIRCLE_IMAGE);
    _currentIndexNode->setVisible(false);
    addProtectedChild(_currentIndexNode, 1);
    return true;
}

void PageViewIndicator::setDirection(ScrollView::Direction direction) {
    _direction = direction;
    rearrange();
}

void PageViewIndicator::reset(int64_t numberOfTotalPages) {
    while (_indexNodes.size() < numberOfTotalPages) {
        const int64_t before = _indexNodes.size();
        increaseNumberOfPages();
        // A dot image that cannot be made adds nothing; stop rather than loop.
        if (_indexNodes.size() == before) break;
    }
    while (_indexNodes.size() > numberOfTotalPages) decreaseNumberOfPages();
    rearrange();
    _currentIndexNode->setVisible(!_indexNodes.empty());
}

void PageViewIndicator::indicate(int64_t index) {
    if (index < 0 || index >= _indexNodes.size()) return;
    _currentIndexNode->setPosition(_indexNodes.at(index)->getPosition());
}

void PageViewIndicator::rearrange() {
    if (_indexNodes.empty()) return;
    const bool horizontal = _direction == ScrollView::Direction::HORIZONTAL;
    const Size indexNodeSize = _indexNodes.at(0)->getContentSize();
    const float sizeValue = horizontal ? indexNodeSize.width : indexNodeSize.height;
    const auto numberOfItems = float(_indexNodes.size());
    const float totalSizeValue = sizeValue * numberOfItems + _spaceBetweenIndexNodes * (numberOfItems - 1);
    float position = -totalSizeValue / 2 + sizeValue / 2;
    for (Sprite* indexNode : _indexNodes) {
        if (horizontal) {
            indexNode->setPosition(Vec2(position, indexNodeSize.height / 2.0f));
        } else {
            indexNode->setPosition(Vec2(indexNodeSize.width / 2.0f, -position));
        }
        position += sizeValue + _spaceBetweenIndexNodes;
    }
}

void PageViewIndicator::setSpaceBetweenIndexNodes(float spaceBetweenIndexNodes) {
    if (_spaceBetweenIndexNodes == spaceBetweenIndexNodes) return;
    _spaceBetweenIndexNodes = spaceBetweenIndexNodes;
    rearrange();
}

void PageViewIndicator::setSelectedIndexColor(const Color3B& color) { _currentIndexNode->setColor(color); }

const Color3B& PageViewIndicator::getSelectedIndexColor() const { return _currentIndexNode->getColor(); }

void PageViewIndicator::setIndexNodesColor(const Color3B& indexNodesColor) {
    _indexNodesColor = indexNodesColor;
    for (Sprite* indexNode : _indexNodes) indexNode->setColor(indexNodesColor);
}

void PageViewIndicator::setIndexNodesScale(float indexNodesScale) {
    if (_indexNodesScale == indexNodesScale) return;
    _indexNodesScale = indexNodesScale;
    _currentIndexNode->setScale(indexNodesScale);
    for (Sprite* indexNode : _indexNodes) indexNode->setScale(_indexNodesScale);
    rearrange();
}

void PageViewIndicator::setIndexNodesTexture(const std::string& texName, Widget::TextureResType texType) {
    _useDefaultTexture = false;
    _indexNodesTextureFile = texName;
    _indexNodesTexType = texType;
    switch (texType) {
    case Widget::TextureResType::LOCAL:
        _currentIndexNode->setTexture(texName);
        for (Sprite* indexNode : _indexNodes) indexNode->setTexture(texName);
        break;
    case Widget::TextureResType::SPRITE_FRAME:
        _currentIndexNode->setSpriteFrame(texName);
        for (Sprite* indexNode : _indexNodes) indexNode->setSpriteFrame(texName);
        break;
    }
    rearrange();
}

void PageViewIndicator::increaseNumberOfPages() {
    Sprite* indexNode = nullptr;
    if (_useDefaultTexture) {
        indexNode = utils::createSpriteFromBase64(CIRCLE_IMAGE);
    } else if (_indexNodesTexType == Widget::TextureResType::LOCAL) {
        indexNode = Sprite::create(_indexNodesTextureFile);
    } else {
        indexNode = Sprite::createWithSpriteFrameName(_indexNodesTextureFile);
    }
    if (!indexNode) {
        log("PageViewIndicator: no dot image from '%s'; the dot is left out", _indexNodesTextureFile.c_str());
        return;
    }
    indexNode->setColor(_indexNodesColor);
    indexNode->setScale(_indexNodesScale);
    addProtectedChild(indexNode);
    _indexNodes.pushBack(indexNode);
}

void PageViewIndicator::decreaseNumberOfPages() {
    if (_indexNodes.empty()) return;
    removeProtectedChild(_indexNodes.front());
    _indexNodes.erase(_indexNodes.begin());
}

void PageViewIndicator::clear() {
    for (Sprite* indexNode : _indexNodes) removeProtectedChild(indexNode);
    _indexNodes.clear();
    _currentIndexNode->setVisible(false);
}

}  // namespace tern::ui
