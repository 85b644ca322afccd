#pragma once
// The timed native events of a --script file, one per line:
//
//   # seconds after start (or after the last wait), event, arguments
//   0    wait-shown          holds the events after it until the page is shown
//   0.5  marker 540 200      a marker over the page, in the layer above the web view, centred
//                            at a screen point; holds the events after it until it is drawn;
//                            a tap on it logs "SCRIPT marker tapped"
//   2.5  tap 540 1700        a tap at a screen point (device pixels, origin top left)
//   3    back                the back key
//   4    focus-lost
//   4.5  focus-gained
//   5    resize 1920x1080    the device screen becomes 1920 x 1080 pixels
//   6    screenshot a.png    a PNG of the window, scene and web view together
//   7    quit
//
// A word starting with '#' begins a comment, on a line of its own or after an event;
// blank lines are skipped. Events run in file order; their times must not go
// backwards, and count from the end of the last wait.
#include <string>
#include <vector>

namespace vexa {

struct ScriptEvent {
    enum class Kind { Tap, Back, FocusLost, FocusGained, Resize, Screenshot, Quit, WaitShown, Marker };
    double seconds = 0;
    Kind kind = Kind::Back;
    int x = 0, y = 0;          // Tap, Marker: point; Resize: width, height
    std::string file;          // Screenshot
    int line = 0;              // where it was written, for messages
};

struct ScriptParse {
    std::vector<ScriptEvent> events;
    std::string error; // empty when the whole text was read
};

ScriptParse parseScript(const std::string& text);

// "1080x1920@420" -> width, height, dpi; "1080x1920" keeps dpi as given. false when malformed.
bool parseDevice(const std::string& text, int& width, int& height, float& dpi);

} // namespace vexa
