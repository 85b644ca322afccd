#pragma once
// Nodes named by the end of their path from the root, and the point where a tap presses
// one: how a script or a test names a button instead of giving its pixels.
#include "Math.h"
#include "Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Engine;
class Node;

// The names from the node's root down to it, joined by '/': "MenuConfigPanel/general_panel/Audio".
std::string pathOf(const Node& node);

// The nodes active in the hierarchy and not pending destroy whose path ends with the whole
// names of suffix ("Audio", "general_panel/Audio"), in scene order. A suffix with an empty
// name ("", "a//b", "/a") matches nothing.
std::vector<Node*> findByPathSuffix(const Engine& engine, std::string_view suffix);

// Where a tap presses the one node findByPathSuffix finds: the centre of its first enabled
// collider in screen pixels (origin bottom left, y up) through the main camera. Otherwise
// why not: no node or several (their paths), no enabled collider, no camera, the centre off
// the screen, or another collider in front of it there.
Result<Vec2> pressPoint(const Engine& engine, std::string_view suffix);

} // namespace vexa
