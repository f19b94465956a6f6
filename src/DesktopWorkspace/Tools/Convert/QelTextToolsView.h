#pragma once

#include "DesktopWorkspace/Engines/QelTextToolsCompute.h"
#include "DesktopWorkspace/Kit/QelCodeLine.h"
#include "DesktopWorkspace/Kit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Convert/QelTextToolsOptions.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelPaneCard;
class QelStatus;
class QelToggleChip;
class QelTxInputCard;
class QelUtilityModel;

// The text tools page: a line pipeline, six counts or five naming cases of the text tool's
// input. Steps and view live in the convert options; a large text is worked off the main
// thread. Main thread only.
class QelTextToolsView : public QWidget
{
    Q_OBJECT

public:
    explicit QelTextToolsView(QelUtilityModel &utility, QWidget *parent = nullptr);

    QelStatus *status() const { return m_status; }
    QelTxInputCard *input() const { return m_input; }
    QWidget *body() const { return m_body; }
    const std::optional<QelTextToolsCompute::Result> &result() const { return m_result; }
    // The chip of a title ("Sort", "Count", "camelCase", …).
    QelToggleChip *chip(const QString &title) const;

    // What each chip does to the options.
    void pressStep(QelTextStep step);
    void pressCount();
    void pressCase(const QString &name);

    void setInputShown(bool shown);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void showBody(bool blank);

    QelUtilityModel &m_utility;
    std::optional<QelTextToolsCompute::Result> m_result;
    bool m_stale = false;
    bool m_inputShown = true;
    struct Shown
    {
        bool blank = true;
        std::optional<QelTextToolsCompute::Result> result;
        QelTextToolView view;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    // The numbered lines of a long output are cut off the main thread.
    QelLatestWork<QList<QelCodeLine>> m_lines;

    QelStatus *m_status;
    QelTxInputCard *m_input;
    QelPaneCard *m_outputCard;
    QList<std::pair<QString, QelToggleChip *>> m_chips;
    QWidget *m_columns;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
};

} // namespace DesktopWorkspace
