#include "QtBackKeyTaker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vexa {

QtBackKeyTaker::QtBackKeyTaker(QWidget& owner, std::function<void()> onBack)
    : QObject(&owner), m_owner(owner), m_onBack(std::move(onBack))
{
    owner.installEventFilter(this);
    if (owner.isVisible())
        take();
}

QtBackKeyTaker::~QtBackKeyTaker() { release(); }

void QtBackKeyTaker::take()
{
    // The filter installed last is asked first: reinstalled at each show, it comes before
    // the shell's input whenever that was installed.
    release();
    QCoreApplication::instance()->installEventFilter(this);
    m_taking = true;
}

void QtBackKeyTaker::release()
{
    // The application may already be gone when the owner goes.
    if (QCoreApplication* app = QCoreApplication::instance(); m_taking && app)
        app->removeEventFilter(this);
    m_taking = false;
}

bool QtBackKeyTaker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_owner) {
        if (event->type() == QEvent::Show)
            take();
        else if (event->type() == QEvent::Hide)
            release();
        return false;
    }
    if (!m_taking || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Back)
        return false;
    if (!key->isAutoRepeat())
        QMetaObject::invokeMethod(this, m_onBack, Qt::QueuedConnection);
    return true;
}

} // namespace vexa
