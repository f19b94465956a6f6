#pragma once

#include "Engines/Time/QelDateTimeCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelTxQueryScreen.h"

#include <QTimer>

#include <functional>
#include <optional>
#include <variant>

namespace DesktopWorkspace {

class QelPopupChip;
class QelQueryField;
class QelSegmented;

// The date and time page: one date in seven notations and six zones, or the distance between
// two dates. Everything it shows lives in the utility model and the convert options; a timer
// redraws it every second while it shows the present moment and every minute otherwise.
// Main thread only.
class QelDateTimeView : public QelTxQueryScreen
{
    Q_OBJECT

public:
    // `clock` gives the present moment; tests pass a fixed one.
    explicit QelDateTimeView(QelUtilityModel &utility, std::function<QDateTime()> clock = {}, QWidget *parent = nullptr);

    QelPopupChip *formatChip() const { return m_chip; }
    QelQueryField *inputField() const { return m_input; }
    QelQueryField *startField() const { return m_start; }
    QelQueryField *endField() const { return m_end; }
    const QTimer &tick() const { return m_tick; }
    using Shown = std::variant<QelDateTimeCompute::Result, QelDateTimeCompute::Difference>;
    const std::optional<Shown> &shown() const { return m_shown; }

    void setMode(int index);
    void selectFormat(QelDateTimeCompute::Format format);
    void startDifference();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh() override;
    void fillMenu();
    QWidget *resultView(const QelDateTimeCompute::Result &result);
    QWidget *differenceView(const QelDateTimeCompute::Difference &difference);

    std::function<QDateTime()> m_clock;
    std::optional<Shown> m_shown;
    QTimer m_tick;

    QelSegmented *m_mode;
    QelQueryField *m_input;
    QelQueryField *m_start;
    QWidget *m_arrow;
    QelQueryField *m_end;
    QelPopupChip *m_chip;
};

} // namespace DesktopWorkspace
