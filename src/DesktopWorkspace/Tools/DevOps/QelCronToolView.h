#pragma once

#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelDataTable;
class QelPopupChip;
class QelQueryField;
class QelUtilityModel;

// The cron tool: the expression in the utility model's cronText, checked as it is typed,
// explained in a sentence and field by field or by the preset it equals, with its next five
// runs in the system's time zone. The runs and how far ahead they are move on only at the
// 15-second ticks. Everything follows cronText; the page keeps nothing of its own but the
// reading it shows. A long text is read beside the main thread, the page busy meanwhile.
// Main thread only.
class QelCronToolView : public QelToolScreen
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit QelCronToolView(QelUtilityModel &model, QWidget *parent = nullptr);
    QelCronToolView(QelUtilityModel &model, Clock clock, QWidget *parent = nullptr);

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
    // An expression's evaluation with the text it was made of.
    struct Reading
    {
        QString text;
        QelCronEngine::Evaluation evaluation;
    };

    void refresh();
    void present(const Reading &reading);
    void showResult(QWidget *result, const QString &paneText);
    QWidget *makeLiveResult(const QelCronEngine::Report &report, const QDateTime &now);
    static QWidget *makeFieldCards(const QelCronEngine::Report &report);
    QWidget *makePresetChips(int selected);

    QelUtilityModel &m_model;
    Clock m_clock;
    QString m_shownText;
    bool m_shownOnce = false;
    // The reading on show, and the last one made beside the main thread.
    std::optional<Reading> m_shown;
    std::optional<Reading> m_latest;
    QelDerivedTask<QString, Reading> m_task;

    QelQueryField *m_input;
    QelPopupChip *m_dialect;
    QLabel *m_verdict;
    QVBoxLayout *m_resultHost;
    QWidget *m_result = nullptr;
    QTimer *m_ticker;
};

} // namespace DesktopWorkspace
