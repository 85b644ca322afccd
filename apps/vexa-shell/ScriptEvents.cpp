#include "ScriptEvents.h"

#include "WholeNumber.h"

#include <cmath>
#include <regex>
#include <sstream>

namespace vexa {

namespace {

bool toSeconds(const std::string& text, double& out)
{
    return parseWholeNumber(text, out) && std::isfinite(out) && out >= 0;
}

} // namespace

ScriptParse parseScript(const std::string& text)
{
    ScriptParse result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0;
    auto fail = [&](const std::string& why) {
        result.error = "line " + std::to_string(number) + ": " + why;
        result.events.clear();
        return result;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> parts;
        // A word starting with '#' begins a comment, on a line of its own or after an event.
        for (std::string word; words >> word && !word.starts_with('#');) {
            parts.push_back(word);
            if (parts.size() == 2 && (word == "eval" || word == "expect" || word == "wait-log")) {
                // Script text and patterns may hold '#' and runs of spaces: the rest of the line.
                std::string rest;
                std::getline(words, rest);
                const auto begin = rest.find_first_not_of(" \t");
                const auto end = rest.find_last_not_of(" \t\r");
                if (begin != std::string::npos)
                    parts.push_back(rest.substr(begin, end - begin + 1));
                break;
            }
        }
        if (parts.empty())
            continue;
        ScriptEvent event;
        event.line = number;
        if (!toSeconds(parts[0], event.seconds))
            return fail("the time \"" + parts[0] + "\" is not a number of seconds");
        if (event.seconds < last)
            return fail("the time goes backwards");
        last = event.seconds;
        if (parts.size() < 2)
            return fail("no event after the time");
        const std::string& name = parts[1];
        const std::size_t arguments = parts.size() - 2;
        if (name == "tap" || name == "marker" || name == "tap-css") {
            if (arguments != 2 || !parseWholeNumber(parts[2], event.x) || !parseWholeNumber(parts[3], event.y))
                return fail(name + " needs two whole numbers: x y");
            event.kind = name == "tap"       ? ScriptEvent::Kind::Tap
                         : name == "tap-css" ? ScriptEvent::Kind::TapCss
                                             : ScriptEvent::Kind::Marker;
        } else if (name == "eval" || name == "expect") {
            if (arguments != 1)
                return fail(name + " needs JavaScript: the rest of the line");
            event.kind = name == "eval" ? ScriptEvent::Kind::Eval : ScriptEvent::Kind::Expect;
            event.text = parts[2];
        } else if (name == "wait-log") {
            if (arguments != 1)
                return fail("wait-log needs a regular expression, then seconds if not 10");
            event.kind = ScriptEvent::Kind::WaitLog;
            event.text = parts[2];
            event.timeoutSeconds = ScriptEvent::kDefaultWaitLogSeconds;
            // A last word that is a number of seconds is the time limit, not the pattern's.
            if (const auto space = event.text.find_last_of(" \t"); space != std::string::npos) {
                double seconds = 0;
                if (toSeconds(event.text.substr(space + 1), seconds)) {
                    event.timeoutSeconds = seconds;
                    event.text = event.text.substr(0, event.text.find_last_not_of(" \t", space) + 1);
                }
            }
            try {
                const std::regex check(event.text, std::regex::ECMAScript);
            } catch (const std::regex_error& error) {
                return fail("wait-log: \"" + event.text + "\" is not a regular expression (" + error.what() + ")");
            }
        } else if (name == "back" || name == "focus-lost" || name == "focus-gained" || name == "quit" ||
                   name == "wait-shown") {
            if (arguments != 0)
                return fail(name + " takes no arguments");
            event.kind = name == "back"           ? ScriptEvent::Kind::Back
                         : name == "focus-lost"   ? ScriptEvent::Kind::FocusLost
                         : name == "focus-gained" ? ScriptEvent::Kind::FocusGained
                         : name == "wait-shown"   ? ScriptEvent::Kind::WaitShown
                                                  : ScriptEvent::Kind::Quit;
        } else if (name == "resize") {
            if (arguments != 1 || !parseScreenSize(parts[2], event.x, event.y))
                return fail("resize needs a size: WIDTHxHEIGHT, " + screenSizeLimits());
            event.kind = ScriptEvent::Kind::Resize;
        } else if (name == "press") {
            if (arguments != 1 || parts[2].front() == '/' || parts[2].back() == '/' ||
                parts[2].find("//") != std::string::npos)
                return fail("press needs one node: a name, or names joined by /");
            event.kind = ScriptEvent::Kind::Press;
            event.node = parts[2];
        } else if (name == "screenshot") {
            if (arguments != 1)
                return fail("screenshot needs one file name");
            event.kind = ScriptEvent::Kind::Screenshot;
            event.file = parts[2];
        } else {
            return fail("unknown event \"" + name + "\"");
        }
        // The times after a wait count from its end.
        if (event.kind == ScriptEvent::Kind::WaitShown || event.kind == ScriptEvent::Kind::Marker ||
            event.kind == ScriptEvent::Kind::Press || event.kind == ScriptEvent::Kind::Eval ||
            event.kind == ScriptEvent::Kind::Expect || event.kind == ScriptEvent::Kind::WaitLog)
            last = 0;
        result.events.push_back(std::move(event));
    }
    return result;
}

} // namespace vexa
