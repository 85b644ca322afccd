#pragma once
// One native element kept at a screen edge or corner by the layout.
#include "Math.h"
#include "Node.h"

namespace vexa {

// The nine anchor positions, in reading order.
enum class AnchorKind {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class AnchoredElement {
public:
    // vStartPos: the node's position relative to its parent when it was anchored, its design position.
    AnchoredElement(const Node* oElement, AnchorKind oAnchor, const Vec3& vStartPos)
        : vStartPos(vStartPos), oElement(oElement), oAnchor(oAnchor)
    {
    }

    const Vec3& getStartPos() const { return vStartPos; }
    // Others may destroy the node at any time: the handle then resolves to null.
    const NodeHandle& getElement() const { return oElement; }
    AnchorKind getAnchor() const { return oAnchor; }

private:
    Vec3 vStartPos;
    NodeHandle oElement;
    AnchorKind oAnchor;
};

} // namespace vexa
