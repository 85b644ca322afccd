#pragma once
// The achievements screen of the local game services: a native panel over the
// whole window, web view included, listing each achievement with its progress,
// completion and last report date, until its close button is pressed.
#include "GameServices.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vexa {

class QtAchievementsPanel final : public QWidget {
public:
    explicit QtAchievementsPanel(QWidget* window);

    // Fills the list and covers the window; shown again, it shows the new list.
    void showAchievements(const std::vector<Achievement>& achievements);

    // For tests: the rows as shown and the close button.
    QListWidget* list() const { return m_list; }
    QPushButton* closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_summary;
    QListWidget* m_list;
    QPushButton* m_close;
};

} // namespace vexa
