#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelCodeScroll.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelLineTint.h"

#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

// The standard read-only code output of a tool card: the card's code scroll at 12.5 points
// with 20-point lines, a 44-point gutter and 12 points above and below, following the editor
// font size and line-number preferences and, unless `wraps` is fixed, the card's wrap.
class QelCodeView : public QelCodeScroll
{
    Q_OBJECT

public:
    QelCodeView(const QList<QelCodeLine> &lines, const QelLineTints &tints = {}, bool showsNumbers = true,
                std::optional<bool> wraps = std::nullopt, QWidget *parent = nullptr);
    QelCodeView(const QList<QelCodeLine> &lines, const QelLineTints &tints, bool showsNumbers,
                std::optional<bool> wraps, HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

    static Options options(bool showsNumbers, std::optional<bool> wraps);

    const QelLineTints &tints() const { return m_tints; }
    void setTints(const QelLineTints &tints);

private:
    QelLineTints m_tints;
};

// The colouring of the code views as highlight ranges for an editable editor: one range per
// run that is not in the ink tone. Nothing for a text over 200,000 UTF-16 units; nothing for
// a line whose runs do not spell it.
QList<QelHighlight> toneRanges(const QString &text, const QelCodeLine::Kind &kind);

// The one-line error shown under an input editor: an error glyph and the message in red on a
// light red rounded box; the message wraps as needed.
class QelInlineError : public QWidget
{
    Q_OBJECT

public:
    explicit QelInlineError(const QString &message, QWidget *parent = nullptr);

    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_message;
};

// The inline error indented to line up with the text of an editor with a 44-point gutter;
// null for no message or an empty one.
QWidget *inlineErrorRow(const std::optional<QString> &message, QWidget *parent = nullptr);

} // namespace DesktopWorkspace
