#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelDataTable;
class QelPopupChip;
class QelQueryField;
class QelStatus;
class QelUtilityModel;

// The cron tool: the expression in the utility model's cronText, checked as it is typed,
// explained in a sentence and field by field or by the preset it equals, with its next five
// runs in the system's time zone. The runs and how far ahead they are move on only at the
// 15-second ticks. Everything follows cronText; the page keeps nothing of its own.
// Main thread only.
class QelCronToolView : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit QelCronToolView(QelUtilityModel &model, QWidget *parent = nullptr);
    QelCronToolView(QelUtilityModel &model, Clock clock, QWidget *parent = nullptr);

    QelStatus *status() const { return m_status; }
    QelQueryField *input() const { return m_input; }
    QelPopupChip *dialect() const { return m_dialect; }
    QLabel *verdict() const { return m_verdict; }
    QWidget *result() const { return m_result; } // the empty state, the failure or the live column
    QTimer *ticker() const { return m_ticker; }

    // The interval of the live result.
    static constexpr int tickMilliseconds = 15'000;

public Q_SLOTS:
    // Recomputes the runs, offsets, zone label, preset match and pane text for the clock's now.
    void tick();

private:
    void refresh();
    void showResult(QWidget *result, const QString &paneText);
    QWidget *makeLiveResult(const QDateTime &now);
    QWidget *makeFieldCards() const;
    QWidget *makePresetChips(int selected);

    QelUtilityModel &m_model;
    Clock m_clock;
    QString m_shownText;
    bool m_shownOnce = false;

    QelStatus *m_status;
    QelQueryField *m_input;
    QelPopupChip *m_dialect;
    QLabel *m_verdict;
    QVBoxLayout *m_resultHost;
    QWidget *m_result = nullptr;
    QTimer *m_ticker;
};

} // namespace DesktopWorkspace
