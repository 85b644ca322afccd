#include "QtAchievementsPanel.h"

#include "QtBackKeyTaker.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexa {

namespace {

QString rowText(const Achievement& achievement)
{
    const QString state = achievement.completed ? QStringLiteral("Completed")
                                                : QStringLiteral("%1 %").arg(achievement.percentCompleted, 0, 'f', 0);
    QString text = QString::fromStdString(achievement.id) + QStringLiteral("\n") + state;
    if (!achievement.lastReportedDate.empty())
        text += QStringLiteral(" - ") + QString::fromStdString(achievement.lastReportedDate);
    return text;
}

} // namespace

QtAchievementsPanel::QtAchievementsPanel(QWidget* window)
    : QWidget(window), m_summary(new QLabel(this)), m_list(new QListWidget(this)),
      m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("AchievementsPanel"));
    // What a script that meets it in the way of a press is told.
    setAccessibleName(QStringLiteral("the achievements screen"));
    setAutoFillBackground(true);
    // Taps on the panel stay on it, never falling through to the shell's window beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    setStyleSheet(QStringLiteral("#AchievementsPanel { background: #202833; } QLabel { color: white; } "
                                 "QListWidget { background: #2c3644; color: white; border: none; } "
                                 "QPushButton { padding: 8px 24px; }"));
    auto* title = new QLabel(QStringLiteral("Achievements"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_close, 0, Qt::AlignHCenter);
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    // As the achievements screen of a phone's game services, the back key closes it.
    new QtBackKeyTaker(*this, [this] { hide(); });
    // It covers the window whatever the window's size becomes.
    window->installEventFilter(this);
    hide();
}

void QtAchievementsPanel::showAchievements(const std::vector<Achievement>& achievements)
{
    m_list->clear();
    int completed = 0;
    for (const Achievement& achievement : achievements) {
        m_list->addItem(rowText(achievement));
        completed += achievement.completed ? 1 : 0;
    }
    m_summary->setText(achievements.empty()
                           ? QStringLiteral("No achievement reported yet.")
                           : QStringLiteral("%1 of %2 completed").arg(completed).arg(achievements.size()));
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

bool QtAchievementsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace vexa
