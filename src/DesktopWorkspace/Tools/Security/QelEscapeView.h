#pragma once

#include "Engines/Encoding/QelEscape.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <expected>
#include <optional>

namespace DesktopWorkspace {

class QelCopyFlash;
class QelEscapeModel;
class QelPopupChip;
class QelSegmented;
class QelTextArea;
class QelUtilityModel;

// What the page shows for one input, mode and format, worked out together so that a large
// input is escaped or unescaped once, off the main thread.
struct QelEscapeOutcome
{
    QString input;
    int mode = 0;
    std::optional<QelEscape::Kind> format;
    QelEscape::Kind kind = QelEscape::Kind::url; // the format, or the detected kind
    QList<QString> escaped;                      // escape mode: one per kind, in kind order
    std::optional<std::expected<QelEscape::Unescaped, QelEscape::Failure>> unescaped;
    qsizetype characters = 0; // user-perceived characters of the input, in escape mode
};

QelEscapeOutcome escapeOutcome(const QString &input, int mode, std::optional<QelEscape::Kind> format);
QelJWTStatus escapeStatus(const QelEscapeOutcome &outcome);
// The 0-based input line holding the fault the engine reported, if it reported one.
std::optional<int> escapeTintedLine(const QelEscapeOutcome &outcome);

// "Encode & Escape": the text in the input card (kept in the utility model); in the output
// card, the text escaped six ways with a copy button each, or in unescape mode the text
// unescaped for the chosen or detected kind, or why that failed.
class QelEscapeView : public QelSecPage
{
    Q_OBJECT

public:
    static constexpr qsizetype backgroundThreshold = 32'000;
    static constexpr qsizetype rowLimit = 20'000;
    static constexpr qsizetype resultLimit = 200'000;

    QelEscapeView(QelEscapeModel &model, QelUtilityModel &utility, QelCopyFlash &flash, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    QelPopupChip *formatChip() const { return m_format; }
    const QelEscapeOutcome &shown() const { return m_shown; }
    bool isWorking() const { return m_work.isWorking(); }

private:
    void inputsChanged();
    void present(const QelEscapeOutcome &outcome);
    QWidget *makeBody(const QelEscapeOutcome &outcome);
    QWidget *makeEscapeList(const QelEscapeOutcome &outcome);
    QWidget *makeUnescapeResult(const QelEscapeOutcome &outcome, const QelEscape::Unescaped &result);
    void fillFormatMenu(QelEscape::Kind detected);

    QelEscapeModel &m_model;
    QelUtilityModel &m_utility;
    QelCopyFlash &m_flash;
    QelLatestWork<QelEscapeOutcome> m_work;
    QelEscapeOutcome m_shown;
    bool m_hasShown = false;
    int m_headerMode = -1;
    QelTextArea *m_editor;
    QelLineTints m_tints;
    QelSegmented *m_mode;
    QelPopupChip *m_format;
};

} // namespace DesktopWorkspace
