#include "QtInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWebEngineView>
#include <QWidget>

namespace vexa {

namespace {

// The web view's own widgets receive what the player does on the page; a script's tap
// is sent to the window like a real mouse and arrives there the same way.
bool isOnPage(QObject* receiver)
{
    for (QWidget* widget = qobject_cast<QWidget*>(receiver); widget; widget = widget->parentWidget())
        if (qobject_cast<QWebEngineView*>(widget))
            return true;
    return false;
}

// The shell's window or a widget in it. A window of its own (the DevTools, a dialog the page
// opened with alert()) keeps its keys: Escape closes that dialog, not the game. A key reaches
// the window system's window before the widget; the widget's turn decides.
bool isInShellWindow(QObject* receiver)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window()->objectName() == QLatin1String("vexa-window");
}

} // namespace

QtInput::QtInput()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            focusChanged(state == Qt::ApplicationActive);
        });
    }
}

QtInput::~QtInput()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

InputFrame QtInput::sample()
{
    InputFrame frame = std::move(m_pending);
    m_pending = {};
    frame.pointerPresent = m_pointerPresent;
    frame.pointerPosition = m_pointer;
    return frame;
}

void QtInput::pointerDown(const Vec2& screenPixels)
{
    m_pointer = screenPixels;
    m_pointerPresent = true;
    m_pending.pointerDown = true;
    changed();
}

void QtInput::pointerUp(const Vec2& screenPixels)
{
    m_pointer = screenPixels;
    m_pointerPresent = true;
    m_pending.pointerUp = true;
    changed();
}

void QtInput::pointerMoved(const Vec2& screenPixels)
{
    m_pointer = screenPixels;
    m_pointerPresent = true;
    changed();
}

void QtInput::pointerLeft()
{
    m_pointerPresent = false;
    changed();
}

void QtInput::keyDown(Key key)
{
    m_pending.keysDown.push_back(key);
    changed();
}

void QtInput::focusChanged(bool hasFocus)
{
    if (hasFocus == m_hasFocus)
        return;
    m_hasFocus = hasFocus;
    m_pending.focusChanges.push_back(hasFocus);
    changed();
}

void QtInput::changed()
{
    if (onInput)
        onInput();
}

bool QtInput::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) && isOnPage(watched)) {
        ++m_pageGestures;
        changed();
    }
    if (type != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) && isInShellWindow(watched)) {
        // The back key is the shell's, never the page's; repeats of a held key are one press.
        if (!key->isAutoRepeat())
            keyDown(Key::Escape);
        return true;
    }
    if (!key->isAutoRepeat() && isOnPage(watched)) {
        ++m_pageGestures;
        changed();
    }
    // Other keys matter only where no web view takes them: on the window itself.
    if (watched->isWidgetType() && !key->isAutoRepeat() && watched->objectName() == QLatin1String("vexa-window")) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: keyDown(Key::Enter); break;
        case Qt::Key_Space: keyDown(Key::Space); break;
        default: keyDown(Key::Other); break;
        }
    }
    return false;
}

} // namespace vexa
