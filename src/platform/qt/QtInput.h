#pragma once
// Qt events -> one InputFrame per engine frame. The window feeds pointer events in
// screen pixels (origin bottom left); the back key (Escape, or the Back key of a
// remote) is taken from every widget of the application, the web view included,
// as a phone's back button is; focus follows the application's active state.
#include "Input.h"

#include <QObject>

#include <functional>

namespace vexa {

class QtInput final : public QObject, public InputSource {
    Q_OBJECT
public:
    QtInput();
    ~QtInput() override;

    InputFrame sample() override;
    unsigned long pageGestures() const override { return m_pageGestures; }

    void pointerDown(const Vec2& screenPixels);
    void pointerUp(const Vec2& screenPixels);
    void pointerMoved(const Vec2& screenPixels);
    void pointerLeft();
    void keyDown(Key key);
    // Application focus lost (false) or gained (true); repeats of the same state are dropped.
    void focusChanged(bool hasFocus);

    // After each change the next sample shows, and each page gesture: the frame loop wakes.
    std::function<void()> onInput;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();

    InputFrame m_pending;
    bool m_pointerPresent = false;
    Vec2 m_pointer;
    bool m_hasFocus = true;
    unsigned long m_pageGestures = 0;
};

} // namespace vexa
