#include "Component.h"

#include "Engine.h"

namespace vexa {

Engine& Component::engine() const { return m_node->engine(); }

double Component::nextFrameDue() const { return Clock::kNever; }

} // namespace vexa
