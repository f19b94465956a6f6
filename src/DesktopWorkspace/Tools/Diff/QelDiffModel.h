#pragma once

#include "Engines/Diff/QelDiffResult.h"
#include "Engines/Text/QelStatusTone.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>
#include <QStringList>

#include <array>
#include <expected>
#include <memory>
#include <optional>

namespace DesktopWorkspace {

// The Diff tool's state: the two texts, how they are compared and shown, where navigation
// stands among the changes, and the runner that computes the newest comparison off the main
// thread. The text diff and the structured diff screens share the one instance the workspace
// owns. Main thread only; `changed()` follows every observed write, `work().valueChanged()`
// every publication.
class QelDiffModel : public QelModel
{
    Q_OBJECT

public:
    using Work = QelLatestWork<QelDiffResult>;
    using Change = QelStructuredDiff::Change;

    struct Status
    {
        QString text;
        QelStatusTone tone = QelStatusTone::none;
        QStringList facts;
        friend bool operator==(const Status &, const Status &) = default;
    };

    explicit QelDiffModel(QObject *parent = nullptr);

    const QString &original() const { return m_original; }
    void setOriginal(const QString &text);
    const QString &modified() const { return m_modified; }
    void setModified(const QString &text);
    // The shell's names for the two sides.
    const QString &left() const { return m_original; }
    void setLeft(const QString &text) { setOriginal(text); }
    const QString &right() const { return m_modified; }
    void setRight(const QString &text) { setModified(text); }
    // Empties the original side, then the changed one.
    void clear();
    // What Copy Output and Save Output take: the published result's unified text.
    QString outputText() const { return m_work.value().unifiedText(); }
    // The same for the structured diff tool: its change table as text, or its failure as shown.
    QString changesText() const;
    // The title over the reason when a side does not read as data.
    static QString structuredFailureTitle();

    int layout() const { return m_layout; } // 0 side by side, 1 unified
    void setLayout(int layout) { update(m_layout, layout); }
    QelDiffCompare compareAs() const { return m_compareAs; }
    void setCompareAs(QelDiffCompare compare);
    QelDiffGranularity granularity() const { return m_granularity; }
    void setGranularity(QelDiffGranularity granularity);
    bool ignoreWhitespace() const { return m_ignoreWhitespace; }
    void setIgnoreWhitespace(bool ignore);
    bool ignoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool ignore);
    bool ignoreKeyOrder() const { return m_ignoreKeyOrder; }
    void setIgnoreKeyOrder(bool ignore);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps) { update(m_wraps, wraps); }
    bool inputOpen() const { return m_inputOpen; }
    void setInputOpen(bool open) { update(m_inputOpen, open); }
    // The side the next received text goes to: 0 the original, anything else the changed one.
    std::optional<int> pendingSide() const { return m_pendingSide; }
    void setPendingSide(std::optional<int> side) { update(m_pendingSide, side); }
    // The current text change, an index into changeRanges().
    std::optional<qsizetype> change() const { return m_change; }
    void setChange(std::optional<qsizetype> change) { update(m_change, change); }
    // The selected structured change, an index into structuredChanges().
    std::optional<qsizetype> selection() const { return m_selection; }
    void setSelection(std::optional<qsizetype> selection) { update(m_selection, selection); }
    // Raised to ask the panes to scroll to scrollTarget().
    int scrollRequest() const { return m_scrollRequest; }

    Work &work() { return m_work; }
    const Work &work() const { return m_work; }
    const QelDiffResult &result() const { return m_work.value(); }
    // Whether the sides are compared as data: a chosen format, or a detected one both sides
    // are valid in (texts that are not, such as two nginx configs, are compared as text).
    bool comparesData() const
    {
        return m_compareAs != QelDiffCompare::text
            && !(m_compareAs == QelDiffCompare::automatic && result().comparedAsText);
    }

    // The format detected in a side's text (0 the original): found at once in a short text;
    // a long one is read by the comparison, so its format is none until that is published.
    std::optional<QelDataFormat> detectedFormat(int side) const;

    // 0 side by side, 1 unified, 2 structured (compared as data).
    int viewMode() const;
    void setViewMode(int mode);

    // Starts a comparison of the current inputs; without keepValue the published result is
    // replaced by the empty one at once.
    void scheduleCompute(bool keepValue);
    // A pasted or opened text: into the pending side, else the empty changed side after a
    // filled original, else the original.
    void receiveText(const QString &text);

    QList<Change> structuredChanges() const;
    QList<QelDiffRange> changeRanges() const;
    // "No changes" or "Change k of n".
    QString changePositionText() const;
    // −1 the previous change, +1 the next, wrapping around.
    void moveChange(int step);
    void selectStructuredChange(qsizetype index);
    // The row of the shown list (display rows when unified, else pairs) to scroll to.
    std::optional<qsizetype> scrollTarget() const;
    // After every publication: the text change is forgotten, an out-of-range selection too.
    void resetNavigation();

    QString compareTitle() const;
    static QString compareTitle(QelDiffCompare compare);
    Status status() const;

    // The field changes of two documents read as `compare`; the failure names the side.
    // `formats`, when given, receives the formats detected in the two texts.
    static std::expected<QList<Change>, QString>
    compareStructured(const QString &original, const QString &modified, bool ignoreKeyOrder, QelDiffCompare compare,
                      std::array<std::optional<QelDataFormat>, 2> *formats = nullptr);

private:
    // The texts and options of one submission.
    struct Inputs
    {
        QString original;
        QString modified;
        bool ignoreWhitespace = false;
        bool ignoreCase = false;
        QelDiffGranularity granularity = QelDiffGranularity::word;
        QelDiffCompare compare = QelDiffCompare::text;
        bool ignoreKeyOrder = true;
    };

    bool structuredMode() const { return comparesData(); }

    QString m_original;
    QString m_modified;
    int m_layout = 0;
    QelDiffCompare m_compareAs = QelDiffCompare::text;
    QelDiffGranularity m_granularity = QelDiffGranularity::word;
    bool m_ignoreWhitespace = false;
    bool m_ignoreCase = false;
    bool m_ignoreKeyOrder = true;
    bool m_wraps = false;
    bool m_inputOpen = true;
    std::optional<int> m_pendingSide;
    std::optional<qsizetype> m_change;
    std::optional<qsizetype> m_selection;
    int m_scrollRequest = 0;
    // The newest submission's inputs. Its job holds them weakly while it waits out the settle
    // time, so the texts of replaced submissions are freed at once: a pane whose text nobody
    // else holds edits it in place instead of copying megabytes on every keystroke.
    std::shared_ptr<const Inputs> m_inputs;
    Work m_work;
    // The last format detected in each side, with the text it was found in.
    mutable std::array<std::optional<std::pair<QString, QelDataFormat>>, 2> m_detected;
};

} // namespace DesktopWorkspace
