#pragma once
// Every shell-wide value of every shell folder, back to its launch value in
// one place: the registered managers, the shared fields, the texts, the saved
// games' callbacks and the hook slots. A folder that adds a static adds its
// reset here.

namespace vexa {

class ShellContext {
public:
    ShellContext() = delete;

    // Run by every boot, so a second boot in one process starts clean.
    static void reset();
};

} // namespace vexa
