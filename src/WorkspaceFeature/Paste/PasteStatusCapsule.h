#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

// The one highlight the card's header shows beside the kind ("paste.status"): its value on a
// wash of its tone. Logs never have one; a JWT shows its headline whatever its tone, and
// other reports only when it is bad or a warning.
class PasteStatusCapsule : public QWidget
{
    Q_OBJECT

public:
    explicit PasteStatusCapsule(QWidget *parent = nullptr);

    static std::optional<PasteHighlight> headerHighlight(const PasteReport &report);

    void setHighlight(const std::optional<PasteHighlight> &highlight);
    QString text() const { return m_highlight ? m_highlight->value : QString(); }
    // The text as drawn: whole at the natural width, cut short with an ellipsis when the header
    // row has less room than that.
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<PasteHighlight> m_highlight;
};

} // namespace WorkspaceFeature
