// Scene-graph visit: a tree of 100 parents with 100 children each, visited with nothing changed
// (one flag test per node) and after moving the root (every model-view transform recomputed).
#include <benchmark/benchmark.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Node.h"

using namespace tern;

namespace {

Node* buildTree(int parents, int childrenEach) {
    Node* root = Node::create();
    for (int i = 0; i < parents; ++i) {
        Node* parent = Node::create();
        parent->setPosition(float(i), 1.0f);
        for (int j = 0; j < childrenEach; ++j) {
            Node* child = Node::create();
            child->setAnchorPoint(Vec2(0.5f, 0.5f));
            child->setContentSize(Size(10, 10));
            child->setRotation(float(j));
            parent->addChild(child, j % 3 - 1);
        }
        root->addChild(parent);
    }
    root->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    root->visit(nullptr, Mat4::IDENTITY, 0);
    return root;
}

void BM_VisitUnchangedTree(benchmark::State& state) {
    Node* root = buildTree(100, 100);
    for (auto _ : state) root->visit(nullptr, Mat4::IDENTITY, 0);
    root->release();
}
BENCHMARK(BM_VisitUnchangedTree);

void BM_VisitMovedTree(benchmark::State& state) {
    Node* root = buildTree(100, 100);
    float x = 0.0f;
    for (auto _ : state) {
        root->setPositionX(x += 1.0f);
        root->visit(nullptr, Mat4::IDENTITY, 0);
    }
    root->release();
}
BENCHMARK(BM_VisitMovedTree);

}  // namespace
