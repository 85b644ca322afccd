#pragma once
// While its widget is shown, the back key (Escape, or a Back key) is that widget's, as a
// screen of its own takes it on a phone: the key calls onBack, and the shell beneath,
// whose input listens to the whole application, never sees it.
#include <QObject>

#include <functional>

class QWidget;

namespace vexa {

class QtBackKeyTaker final : public QObject {
public:
    // Owned by owner. onBack runs from the event loop, never inside the key's delivery, so
    // it may delete owner.
    QtBackKeyTaker(QWidget& owner, std::function<void()> onBack);
    ~QtBackKeyTaker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take();
    void release();

    QWidget& m_owner;
    std::function<void()> m_onBack;
    bool m_taking = false;
};

} // namespace vexa
