#pragma once
// tern::NodeGrid, a node whose subtree draws through a grid. While its grid is active, its visit files,
// inside a render group of its own, a command that redirects drawing into the grid's texture, then the
// commands of its grid target and children, then a command that ends the redirection and draws the
// texture through the grid's mesh. Without an active grid the subtree draws normally (still inside the
// group). Grid actions give the node its grid. Main thread only.
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/scene/Node.h"

namespace tern {

class GridBase;

class NodeGrid : public Node {
public:
    // Autoreleased node grid, or null when initialisation fails. Needs the director's renderer (the
    // group command takes a render queue from it).
    static NodeGrid* create();
    // Grids that grid actions make for this node cover `rect`.
    static NodeGrid* create(const Rect& rect);

    ~NodeGrid() override;

    GridBase* getGrid() { return _nodeGrid; }
    const GridBase* getGrid() const { return _nodeGrid; }
    // Retained; the old grid is released.
    void setGrid(GridBase* grid);

    // A node visited inside the grid before the children, without being a child. Retained.
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& gridRect) { _gridRect = gridRect; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    // The functions of the two custom commands: redirect into the active grid, and draw it back.
    void onGridBeginDraw();
    void onGridEndDraw();

protected:
    NodeGrid() = default;

    Node* _gridTarget = nullptr;    // retained
    GridBase* _nodeGrid = nullptr;  // retained
    GroupCommand _groupCommand;
    CustomCommand _gridBeginCommand;
    CustomCommand _gridEndCommand;
    Rect _gridRect = Rect::ZERO;
};

}  // namespace tern
