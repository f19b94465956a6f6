#pragma once

#include "Engines/Log/QelLogLine.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace DesktopWorkspace {

// The panel under the log table that shows one entry in full: "Line N" with Copy line and
// Close, the entry's fields on the left (a click copies a field's whole value), its message
// and continuation lines on the right. Long values are shown cut; copies are never cut.
class QelLogLineDetail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelHeight = 200;

    QelLogLineDetail(const QelLogLine &line, std::function<void()> close, QWidget *parent = nullptr);

    const QelLogLine &line() const { return m_line; }

    // The key/value rows, in order; keys may repeat.
    static QList<std::pair<QString, QString>> fields(const QelLogLine &line);
    // The continuation lines without their indentation; empty for a single physical line.
    static QString joinedLines(const QelLogLine &line);
    // The message, else the raw text.
    static QString messageText(const QelLogLine &line);
    // "Line 1" for the first entry.
    static QString title(const QelLogLine &line);

private:
    QelLogLine m_line;
};

} // namespace DesktopWorkspace
