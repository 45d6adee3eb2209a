#pragma once
// A* search between two tiles of the collision graph: an open list ordered by estimated total cost,
// a closed list, a Manhattan estimate, and a walk back along the recorded steps once the goal is
// taken. Costs are kept as whole numbers (a diagonal step counts 1, a step onto a blocked tile 100),
// so the path found is not always the cheapest. No state between calls; main thread only.
#include <functional>
#include <string>
#include <vector>

#include "game/world/Graph.h"

class PathFinder {
public:
    struct NodeTrace {
        Graph::Node node;
        Graph::Connection connection;  // the step that reached the tile; NONE for the start
        int costSoFar = -1;
        int estimatedTotalCost = -1;

        int compare(const NodeTrace& other) const { return estimatedTotalCost - other.estimatedTotalCost; }
        std::string getDesc() const;
    };

    // Heap order: the smallest estimate on top.
    struct Compare {
        bool operator()(const NodeTrace& a, const NodeTrace& b) const { return a.compare(b) > 0; }
    };

    // A binary heap whose removals only mark a record (node INVALID); marked records leave when they
    // reach the top.
    class PriorityQueue {
    public:
        bool empty() const { return _records.empty(); }
        void push(const NodeTrace& trace);
        // Pops marked records off the top, then the top record; the queue must hold a live one.
        const NodeTrace& lowestTrace();
        // True while a live record is left (marked ones are popped off the top on the way).
        bool hasLiveRecord();
        bool contains(const Graph::Node& node) const { return findIndex(node) >= 0; }
        // The first record of the node in storage order, or null.
        NodeTrace* find(const Graph::Node& node);
        // Marks the node's record removed; the node must be present.
        void remove(const Graph::Node& node);
        // Restores the heap order after a record changed its estimate.
        void reorder();

    private:
        int findIndex(const Graph::Node& node) const;
        std::vector<NodeTrace> _records;
    };

    using Heuristic = std::function<int(const Graph::Node&)>;
    using StepCallback = std::function<void(Graph::Connection&)>;

    // int(|goal.x - node.x| + |goal.y - node.y|).
    struct ManhattanDistance {
        Graph::Node goal;
        int operator()(const Graph::Node& node) const;
    };

    // 0 when a path was found (the callback has been called once per step, from start to goal), -1
    // when none was (the callback has not been called).
    static int find(Graph* graph, Graph::Node start, Graph::Node goal, const StepCallback& onStep);
    static int find(Graph* graph, Graph::Node start, Graph::Node goal, const Heuristic& heuristic,
                    const StepCallback& onStep);
};
