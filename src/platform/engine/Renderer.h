#pragma once
// Draws the scene at the end of each frame; the backend provides it.
namespace vexa {

class Engine;
class Gui;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const Engine& engine, const Gui& gui) = 0;
};

} // namespace vexa
