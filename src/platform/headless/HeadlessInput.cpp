#include "HeadlessInput.h"

#include <utility>

namespace vexa {

InputFrame HeadlessInput::sample()
{
    if (onSample)
        onSample();
    InputFrame frame = std::exchange(m_next, {});
    frame.pointerPresent = m_pointerPresent;
    frame.pointerPosition = m_pointerPosition;
    return frame;
}

void HeadlessInput::pointerDown(Vec2 position)
{
    movePointer(position);
    m_next.pointerDown = true;
}

void HeadlessInput::pointerUp(Vec2 position)
{
    movePointer(position);
    m_next.pointerUp = true;
}

void HeadlessInput::tap(Vec2 position)
{
    pointerDown(position);
    pointerUp(position);
}

void HeadlessInput::movePointer(Vec2 position)
{
    m_pointerPresent = true;
    m_pointerPosition = position;
}

void HeadlessInput::clearPointer()
{
    m_pointerPresent = false;
    m_pointerPosition = {};
}

} // namespace vexa
