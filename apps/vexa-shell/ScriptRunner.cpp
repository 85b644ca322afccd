#include "ScriptRunner.h"

#include "BoxCollider2D.h"
#include "Engine.h"
#include "NodePath.h"
#include "QtLog.h"
#include "QtOverlayLayer.h"
#include "QtPlatform.h"
#include "QtWindow.h"
#include "ScriptMarker.h"

#include "QtWebView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace vexa {

namespace {

// How long a scripted finger stays down: long enough for a press and a release to
// fall in different frames, as a real tap does.
constexpr int kTapMilliseconds = 60;
// How often a held script looks again.
constexpr int kHoldPollMilliseconds = 10;
// How long a press waits for its node: a panel opened by the event before appears a
// frame later and slides in for half a second, even on a loaded machine far less than this.
constexpr qint64 kPressWaitMilliseconds = 5000;
// How long an eval or an expect waits for the page's answer: a page busy in a long loop,
// or one being replaced, answers late or never.
constexpr qint64 kPageAnswerMilliseconds = 10000;
// The most lines a wait-log looks back over.
constexpr std::size_t kKeptLines = 4096;

// Where a promise's outcome waits in the page until the script asks for it.
constexpr auto kPendingAnswers = "window[Symbol.for('vexa.script.answers')]";

// The script's JavaScript run as the page's own code would be, in its global scope; the
// answer is [no error, truthy, the value as JSON (or as text where JSON has none) or the error
// with its stack]. A promise is waited for: the answer is then ['pending'], and its outcome is
// kept under the number asked until pendingAnswer(asked) takes it.
QString evaluation(const std::string& source, int asked)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{QString::fromStdString(source)}).toJson(QJsonDocument::Compact);
    return QStringLiteral(R"((function (source, asked) {
    function shown(value) {
        if (value === undefined || typeof value === 'function' || typeof value === 'symbol' ||
            typeof value === 'bigint')
            return String(value);
        try {
            const json = JSON.stringify(value);
            return json === undefined ? String(value) : json;
        } catch (error) {
            return String(value);
        }
    }
    function thrown(error) {
        return [false, false, error && error.stack ? String(error.stack) : String(error)];
    }
    try {
        const value = (0, eval)(source);
        if (value === null || (typeof value !== 'object' && typeof value !== 'function') ||
            typeof value.then !== 'function')
            return [true, !!value, shown(value)];
        const key = Symbol.for('vexa.script.answers');
        if (!window[key])
            Object.defineProperty(window, key, { value: {} });
        const answers = window[key];
        Promise.resolve(value).then(function (settled) { answers[asked] = [true, !!settled, shown(settled)]; },
                                    function (error) { answers[asked] = thrown(error); });
        return ['pending'];
    } catch (error) {
        return thrown(error);
    }
})(%1, %2))")
        .arg(QString::fromUtf8(quoted.mid(1, quoted.size() - 2)))
        .arg(asked);
}

// The settled outcome of the promise asked for, taken out of the page; null while it is pending.
QString pendingAnswer(int asked)
{
    return QStringLiteral("(function (answers) { const answer = answers && answers[%1]; if (answer) delete answers[%1]; "
                          "return answer || null; })(%2)")
        .arg(asked)
        .arg(QLatin1String(kPendingAnswers));
}

// One log line whatever the text holds.
std::string oneLine(const QString& text)
{
    QString line = text;
    return line.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r")).toStdString();
}

// To the top-level window, where the platform delivers a real mouse: Qt gives it to the
// widget under the point (the overlay layer where it draws, the page where it is shown,
// the scene elsewhere), keeping the press's widget for the release.
void sendMouse(QWindow* window, QEvent::Type type, const QPointF& local)
{
    const QPointF global = window->mapToGlobal(local);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// Every tap area of the scene (the enabled collider of an active node) as its world box, in
// scene order: the same areas two frames in a row mean nothing that could take a tap moved.
std::vector<float> tapAreas(const Engine& engine)
{
    std::vector<float> boxes;
    const std::function<void(const Node&)> collect = [&](const Node& node) {
        if (!node.activeSelf() || node.isDestroyPending())
            return;
        for (const auto& component : node.components())
            if (const BoxCollider2D* collider = component->asCollider(); collider && collider->enabled()) {
                const BoxCollider2D::Bounds box = collider->worldBounds();
                boxes.insert(boxes.end(), {box.min.x, box.min.y, box.max.x, box.max.y});
            }
        for (const auto& child : node.children())
            collect(*child);
    };
    for (const auto& root : engine.roots())
        collect(*root);
    return boxes;
}

} // namespace

ScriptRunner::ScriptRunner(QtPlatform& platform, Engine& engine, std::vector<ScriptEvent> events)
    : m_platform(platform), m_engine(engine), m_events(std::move(events))
{
    m_keepsLines = std::any_of(m_events.begin(), m_events.end(),
                               [](const ScriptEvent& event) { return event.kind == ScriptEvent::Kind::WaitLog; });
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_holding) {
            const bool over = m_holding();
            // What a hold waits for is made by frames (a press waits for its node to stand
            // still two frames in a row): the frame loop must not sleep through it.
            shellCallDone();
            if (!over)
                return m_timer.start(kHoldPollMilliseconds);
            m_holding = {};
            m_base = m_clock.elapsed();
        }
        // Everything that is due runs now, in file order.
        while (!m_holding && m_next < m_events.size() &&
               m_events[m_next].seconds * 1000 <= static_cast<double>(m_clock.elapsed() - m_base))
            guarded("SCRIPT line " + std::to_string(m_events[m_next].line), [&] { run(m_events[m_next++]); });
        if (m_holding)
            return m_timer.start(kHoldPollMilliseconds);
        scheduleNext();
        if (m_next >= m_events.size() && !m_finished) {
            m_finished = true;
            if (finished)
                finished();
        }
    });
}

void ScriptRunner::logged(std::string_view line)
{
    if (!m_keepsLines || line.starts_with("SCRIPT "))
        return;
    const std::lock_guard lock(m_linesLock);
    m_lines.emplace_back(line);
    if (m_lines.size() > kKeptLines)
        m_lines.pop_front();
}

void ScriptRunner::fail(const std::string& line)
{
    qtLogLine(line);
    m_failed = true;
}

void ScriptRunner::start()
{
    m_clock.start();
    scheduleNext();
}

void ScriptRunner::scheduleNext()
{
    if (m_next >= m_events.size())
        return;
    const double due = m_events[m_next].seconds * 1000 - static_cast<double>(m_clock.elapsed() - m_base);
    m_timer.start(std::max(0, static_cast<int>(std::ceil(due))));
}

void ScriptRunner::run(const ScriptEvent& event)
{
    switch (event.kind) {
    case ScriptEvent::Kind::Tap: {
        const std::string tapped = "SCRIPT tap " + std::to_string(event.x) + " " + std::to_string(event.y);
        qtLogLine(tapped);
        tapGame({event.x + 0.5, event.y + 0.5}, tapped);
        break;
    }
    case ScriptEvent::Kind::Press:
        qtLogLine("SCRIPT press " + event.node);
        press(event.node);
        break;
    case ScriptEvent::Kind::Back: {
        qtLogLine("SCRIPT back");
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_platform.window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        break;
    }
    case ScriptEvent::Kind::FocusLost:
        qtLogLine("SCRIPT focus-lost");
        // The offscreen platform has no window manager to take focus away: the
        // application's state change is what the input layer would have seen.
        m_platform.qtInput().focusChanged(false);
        break;
    case ScriptEvent::Kind::FocusGained:
        qtLogLine("SCRIPT focus-gained");
        m_platform.qtInput().focusChanged(true);
        break;
    case ScriptEvent::Kind::Resize:
        qtLogLine("SCRIPT resize " + std::to_string(event.x) + "x" + std::to_string(event.y));
        m_platform.qtScreen().setSize(event.x, event.y);
        break;
    case ScriptEvent::Kind::Screenshot:
        qtLogLine("SCRIPT screenshot " + event.file);
        if (screenshot)
            screenshot(event.file);
        break;
    case ScriptEvent::Kind::Quit:
        qtLogLine("SCRIPT quit");
        if (quit)
            quit();
        break;
    case ScriptEvent::Kind::WaitShown:
        qtLogLine("SCRIPT wait-shown");
        holdUntil([this] { return m_platform.window().webViewShown(); });
        break;
    case ScriptEvent::Kind::TapCss:
        qtLogLine("SCRIPT tap-css " + std::to_string(event.x) + " " + std::to_string(event.y));
        tapCss(event.x, event.y);
        break;
    case ScriptEvent::Kind::Eval:
    case ScriptEvent::Kind::Expect:
        qtLogLine(std::string("SCRIPT ") + (event.kind == ScriptEvent::Kind::Eval ? "eval " : "expect ") + event.text);
        evaluate(event);
        break;
    case ScriptEvent::Kind::WaitLog:
        qtLogLine("SCRIPT wait-log " + event.text);
        waitLog(event);
        break;
    case ScriptEvent::Kind::Marker: {
        qtLogLine("SCRIPT marker " + std::to_string(event.x) + " " + std::to_string(event.y));
        ScriptMarker* marker =
            ScriptMarker::place(m_engine, {static_cast<float>(event.x) + 0.5f, static_cast<float>(event.y) + 0.5f});
        if (!marker) {
            qtLogLine("SCRIPT marker FAILED: the scene has no camera");
            break;
        }
        const NodeHandle handle(&marker->node());
        holdUntil([this, handle] {
            Node* node = handle.resolve(m_engine);
            const auto* placed = node ? node->getComponent<ScriptMarker>() : nullptr;
            return !node || (placed && placed->drawn());
        });
        break;
    }
    }
}

void ScriptRunner::holdUntil(std::function<bool()> done) { m_holding = std::move(done); }

void ScriptRunner::tapCss(int x, int y)
{
    QtWindow& window = m_platform.window();
    const QtWebView* web = m_platform.webView();
    if (!web || !window.webViewShown()) {
        qtLogLine("SCRIPT tap-css FAILED: the page is not shown");
        return;
    }
    // The middle of the CSS pixel, so that the page's whole-pixel coordinates are x and y.
    const QWebEngineView* view = web->view();
    const qreal zoom = view->page()->zoomFactor();
    const QPointF inWindow = view->mapTo(&window, QPointF((x + 0.5) * zoom, (y + 0.5) * zoom));
    tapGame(inWindow / window.scale(), "SCRIPT tap-css " + std::to_string(x) + " " + std::to_string(y));
}

void ScriptRunner::tapGame(QPointF topLeftPixels, const std::string& what)
{
    // A tap meant for the game that an ad or a panel would take is not given to it.
    if (const std::string cover = coverAt(topLeftPixels, false); !cover.empty())
        qtLogLine(what + " FAILED: covered by " + cover);
    else
        tap(topLeftPixels);
}

void ScriptRunner::evaluate(const ScriptEvent& event)
{
    const bool expecting = event.kind == ScriptEvent::Kind::Expect;
    const std::string what = std::string(expecting ? "expect " : "eval ");
    QtWebView* web = m_platform.webView();
    if (!web) {
        fail("SCRIPT " + what + "FAILED: there is no page");
        return;
    }
    struct Asking {
        int number = 0;
        std::optional<QVariantList> answer;
        bool asking = false; // a question is on its way to the page
    };
    auto asking = std::make_shared<Asking>();
    asking->number = ++m_evaluations;
    QPointer<QWebEnginePage> page = web->view()->page();
    auto ask = [page, asking](const QString& question) {
        asking->asking = true;
        page->runJavaScript(question, QWebEngineScript::MainWorld, [asking](const QVariant& value) {
            asking->asking = false;
            const QVariantList got = value.toList();
            // A promise's outcome is asked for again until it has one.
            if (!(got.size() == 1 && got[0].toString() == QLatin1String("pending")) && !value.isNull())
                asking->answer = got;
        });
    };
    ask(evaluation(event.text, asking->number));
    const qint64 giveUpAt = m_clock.elapsed() + kPageAnswerMilliseconds;
    holdUntil([this, page, asking, ask, giveUpAt, expecting, what, source = event.text] {
        const std::optional<QVariantList>& answer = asking->answer;
        if (!answer) {
            if (m_clock.elapsed() < giveUpAt) {
                if (!asking->asking && page)
                    ask(pendingAnswer(asking->number));
                return false;
            }
            fail("SCRIPT " + what + "FAILED: the page did not answer within " +
                 std::to_string(kPageAnswerMilliseconds / 1000) + " s: " + source);
            return true;
        }
        const QVariantList& got = *answer;
        if (got.size() != 3) {
            fail("SCRIPT " + what + "FAILED: the page gave no value (it may have been replaced): " + source);
        } else if (!got[0].toBool()) {
            fail("SCRIPT " + what + "FAILED: " + source + " threw " + oneLine(got[2].toString()));
        } else if (!expecting) {
            qtLogLine("SCRIPT eval = " + oneLine(got[2].toString()));
        } else if (got[1].toBool()) {
            qtLogLine("SCRIPT expect passed: " + source);
        } else {
            fail("SCRIPT expect FAILED: " + source + " gave " + oneLine(got[2].toString()));
        }
        return true;
    });
}

void ScriptRunner::waitLog(const ScriptEvent& event)
{
    auto pattern = std::make_shared<std::regex>(event.text, std::regex::ECMAScript);
    const qint64 giveUpAt = m_clock.elapsed() + static_cast<qint64>(event.timeoutSeconds * 1000);
    holdUntil([this, pattern, giveUpAt, event] {
        std::optional<std::string> seen;
        {
            const std::lock_guard lock(m_linesLock);
            const auto found = std::find_if(m_lines.begin(), m_lines.end(),
                                            [&](const std::string& line) { return std::regex_search(line, *pattern); });
            if (found != m_lines.end()) {
                seen = *found;
                m_lines.erase(m_lines.begin(), found + 1);
            }
        }
        if (seen) {
            qtLogLine("SCRIPT wait-log matched: " + *seen);
            return true;
        }
        if (m_clock.elapsed() < giveUpAt)
            return false;
        std::ostringstream seconds;
        seconds << event.timeoutSeconds;
        fail("SCRIPT wait-log FAILED: no line matching " + event.text + " within " + seconds.str() + " s");
        return true;
    });
}

std::string ScriptRunner::coverAt(QPointF topLeftPixels, bool pageCovers) const
{
    QtWindow& window = m_platform.window();
    QWidget* taking = window.childTaking(window.toWindow(topLeftPixels));
    if (!taking || taking == &window.overlay() || (!pageCovers && taking == window.webView()))
        return {};
    return window.nameOf(*taking).toStdString();
}

bool ScriptRunner::tap(QPointF topLeftPixels, std::function<void()> released)
{
    QtWindow& window = m_platform.window();
    const QPointF local = window.toWindow(topLeftPixels);
    QPointer<QWindow> target(window.windowHandle());
    if (!target) {
        qtLogLine("SCRIPT tap FAILED: the window is not shown");
        return false;
    }
    sendMouse(target, QEvent::MouseButtonPress, local);
    QTimer::singleShot(kTapMilliseconds, this, [target, local, released = std::move(released)] {
        if (target)
            sendMouse(target, QEvent::MouseButtonRelease, local);
        if (released)
            released();
    });
    return true;
}

void ScriptRunner::press(const std::string& node)
{
    struct Progress {
        qint64 giveUpAt = 0;
        std::string whyNot;
        // The press point and every tap area, and the frame they were first seen so: when
        // neither has changed from one frame to the next, the node has stopped moving and no
        // other one is on its way over the point (a slide would take the release).
        std::optional<Vec2> seen;
        std::vector<float> seenAreas;
        std::uint64_t seenInFrame = 0;
        bool tapped = false;
        std::optional<std::uint64_t> releasedInFrame;
    };
    auto progress = std::make_shared<Progress>();
    progress->giveUpAt = m_clock.elapsed() + kPressWaitMilliseconds;
    holdUntil([this, node, progress] {
        const std::uint64_t frame = m_engine.clock().frameCount();
        if (progress->tapped)
            return progress->releasedInFrame && frame > *progress->releasedInFrame;
        Result<Vec2> point = pressPoint(m_engine, node);
        // The engine's y is up from the bottom, a tap's down from the top.
        const QPointF topLeft = point ? QPointF(point->x, m_engine.platform().screen().height() - point->y) : QPointF();
        // The engine sees only the shell's nodes: what lies over the window (an ad, a native
        // panel, the page over a node beneath it) would take the tap.
        if (point) {
            if (const std::string cover = coverAt(topLeft, true); !cover.empty())
                point = Error{node + " is covered by " + cover};
        }
        std::vector<float> areas = point ? tapAreas(m_engine) : std::vector<float>{};
        if (point && progress->seen == *point && progress->seenAreas == areas && frame > progress->seenInFrame) {
            qtLogLine("SCRIPT press " + node + " at " + std::to_string(std::lround(topLeft.x())) + " " +
                      std::to_string(std::lround(topLeft.y())));
            progress->tapped = true;
            // pressPoint found the node in front at the point.
            const NodeId aimed = m_engine.hitTest(*point)->node().id();
            return !tap(topLeft, [this, node, progress, aimed, at = *point] {
                progress->releasedInFrame = m_engine.clock().frameCount();
                // The engine gives the release to what is under the point when its next frame
                // begins, which is what lies there now.
                const BoxCollider2D* under = m_engine.hitTest(at);
                if (!under || under->node().id() != aimed)
                    qtLogLine("SCRIPT press " + node + " FAILED: released over " +
                              (under ? pathOf(under->node()) : std::string("nothing")));
            });
        }
        if (!point) {
            progress->seen.reset();
            progress->whyNot = point.error();
        } else if (progress->seen != *point || progress->seenAreas != areas) {
            progress->whyNot = progress->seen != *point ? "it did not stop moving" : "the buttons did not stop moving";
            progress->seen = *point;
            progress->seenAreas = std::move(areas);
            progress->seenInFrame = frame;
        }
        if (m_clock.elapsed() < progress->giveUpAt)
            return false;
        qtLogLine("SCRIPT press " + node + " FAILED: " + progress->whyNot);
        return true;
    });
}

} // namespace vexa
