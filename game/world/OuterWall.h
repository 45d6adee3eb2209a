#pragma once
// Above a match map's top edge the world goes on as more of its outer wall. Zoomed out, the score
// bar over the view's top is taller than the top wall drawn at that scale; the camera then shows
// some of the world above the map, so that the bar covers wall rather than pitch or a player, and
// this is what shows there instead of the clear colour's black. Main thread only.
namespace tern {
class TMXLayer;
class TMXTiledMap;
}  // namespace tern

namespace outer_wall {

// How many of the map's tile rows are drawn above it.
constexpr int kRows = 12;

// The name of the map's children that draw it.
constexpr const char* kNodeName = "outer wall above";

// Draws the top row of the layer kRows times over above the map, as a child of the map at z named
// kNodeName; the layer's own flips and opacity are not copied. Returns the height drawn (points), 0
// when the row is empty or the layer's image is missing.
float addAbove(tern::TMXTiledMap* map, tern::TMXLayer* layer, int z);
// Shows or hides what addAbove drew: a view that stays on the map need not have it drawn.
void showAbove(tern::TMXTiledMap* map, bool shown);

// How far down from the map's top edge its top wall reaches (points): the wall objects of the map's
// object groups wider than tall, each starting where the one above ends, from the edge down. 0 when
// no such wall lies along the edge.
float topWallDepth(tern::TMXTiledMap* map);

}  // namespace outer_wall
