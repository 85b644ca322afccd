#pragma once
// The timed native events of a --script file, one per line:
//
//   # seconds after start (or after the last wait, marker or press), event, arguments
//   0    wait-shown          holds the events after it until the page is shown
//   0.5  marker 540 200      a marker over the page, in the layer above the web view, centred
//                            at a screen point; holds the events after it until it is drawn;
//                            a tap on it logs "SCRIPT marker tapped"
//   2.5  tap 540 1700        a tap at a screen point (device pixels, origin top left); not
//                            given, and "SCRIPT tap X Y FAILED: covered by ..." logged, where an
//                            ad or a native panel over the window would take it (tap-css too)
//   3    back                the back key
//   3    press but_negate    a tap at the centre of a node's collision area, the node named by
//                            the end of its path from its root ("but_negate",
//                            "general_panel/Audio"); holds the events after it until that node
//                            is there, the only match, still, on screen and not covered, then
//                            until the tap's release has reached the engine; after 5 s without
//                            it, logs "SCRIPT press NODE FAILED: " and why, and goes on
//   1    focus-lost
//   1.5  focus-gained
//   2    resize 1920x1080    the device screen becomes 1920 x 1080 pixels (limits below)
//   3    screenshot a.png    a PNG of the window, scene and web view together
//   1    tap-css 205 650     a tap at a point of the page, in CSS pixels of its viewport
//   0    eval JS             runs JS in the page, logs its value as JSON (a promise's once it
//                            settles); holds until it is known
//   0    expect JS           as eval; a value that is not truthy, or an error, fails the script
//   0    wait-log REGEX [S]  holds until a log or console line matching REGEX (ECMAScript) has
//                            come since the last wait-log's line; fails the script after S
//                            seconds (default 10) without one
//   4    quit
//
// A word starting with '#' begins a comment, on a line of its own or after an event;
// blank lines are skipped. The JS of eval and expect, and the REGEX of wait-log, are the
// rest of the line, comments not taken out. Events run in file order; their times must
// not go backwards, and count from the end of the last wait, marker, press, eval or expect.
#include "DeviceScreen.h"

#include <string>
#include <vector>

namespace vexa {

struct ScriptEvent {
    enum class Kind {
        Tap, Press, Back, FocusLost, FocusGained, Resize, Screenshot, Quit, WaitShown, Marker,
        TapCss, Eval, Expect, WaitLog
    };
    // How long a wait-log waits when its line does not say.
    static constexpr double kDefaultWaitLogSeconds = 10;

    double seconds = 0;
    Kind kind = Kind::Back;
    int x = 0, y = 0;          // Tap, TapCss, Marker: point; Resize: width, height
    std::string file;          // Screenshot
    std::string node;          // Press: names joined by '/', none empty
    std::string text;          // Eval, Expect: the script; WaitLog: the regular expression
    double timeoutSeconds = 0; // WaitLog
    int line = 0;              // where it was written, for messages
};

struct ScriptParse {
    std::vector<ScriptEvent> events;
    std::string error; // empty when the whole text was read
};

ScriptParse parseScript(const std::string& text);

} // namespace vexa
