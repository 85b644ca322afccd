#pragma once
// Paints each frame's draw list; the backend provides it.
namespace vexa {

struct DrawList;

class Renderer {
public:
    virtual ~Renderer() = default;
    // At the end of every frame; the list is the engine's and changes with the next frame.
    virtual void render(const DrawList& list) = 0;
};

} // namespace vexa
