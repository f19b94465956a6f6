#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Shell/QelPasteTarget.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The Home page's paste state. Every assignment of the text, also of an unchanged one,
// submits it to detection, whose newest result the runner publishes.
class QelPasteModel : public QelModel
{
    Q_OBJECT

public:
    using Work = QelLatestWork<std::optional<QelPasteDetection>>;

    explicit QelPasteModel(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // A new paste, drop or opened file: the text, detected afresh, with no target picked, so
    // the pick made for the last text does not carry over to this one.
    void receive(const QString &text);
    // True when the text holds anything but white space.
    bool hasText() const;

    // The target the user picked, or none for the detected one.
    std::optional<QelPasteTarget> target() const { return m_target; }
    void setTarget(std::optional<QelPasteTarget> target) { update(m_target, target); }
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open) { update(m_pickerOpen, open); }

    // The revision of the newest text handed to detection.
    quint64 revision() const { return m_work.revision(); }
    Work &work() { return m_work; }
    const Work &work() const { return m_work; }
    // Detection has published the result of the newest text.
    bool detectionIsCurrent() const { return !m_work.isWorking() && m_work.completedRevision() == revision(); }

    // Hands the current text to detection; `keepValue` keeps the last detection on show.
    void submit(bool keepValue);

private:
    QString m_text;
    std::optional<QelPasteTarget> m_target;
    bool m_pickerOpen = false;
    Work m_work;
};

} // namespace DesktopWorkspace
