#pragma once

#include "WorkspaceFeature/OCRAIFix/OCRFixDiff.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QTimer;
class QVBoxLayout;

namespace WorkspaceFeature {

class OCRFixCompareView;
class PanelText;
class PanelTextButton;
class PasteSession;

// The card's report of the AI fix over a paste session: progress with Cancel while the model
// works (and a word when it stays silent), the failure, an answer the edit check did not pass
// offered for review (Apply or Discard, nothing applied until then), or how many words the
// applied fix changed with the comparison and the undo. A fix the rule-based repair made, for
// input the model may not see, is titled "Fixed". The word count is worked out once per
// change of the text before the fix or the current input.
class OCRAIFixPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OCRAIFixPanel(PasteSession &session, QWidget *parent = nullptr);

    // Whether the card shows the panel: a fix running, failed, waiting for review or applied.
    static bool isShown(const PasteSession &session);
    // What the panel says while the fix runs.
    static QString progressText(const PasteSession &session);
    // The text after "AI fixed" for a fix from `original` to `input`.
    static QString detailText(const QString &original, const QString &input, const OCRFixDiff::Sides &sides,
                              bool comparedWithImage);

    bool showsDiff() const { return m_showsDiff; }
    // The state text as read: progress, failure, or "AI fixed" and its detail.
    QString statusText() const;
    OCRFixCompareView *comparison() const { return m_comparison; }

    // Reads the session again; the card calls it on every change.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setShowsDiff(bool shows);
    const OCRFixDiff::Sides &sidesFor(const QString &original, const QString &input);

    PasteSession &m_session;
    bool m_showsDiff = false;
    QVBoxLayout *m_stack;
    PanelText *m_state;
    PanelText *m_fixed;
    PanelText *m_detail;
    PanelTextButton *m_diffButton;
    PanelTextButton *m_undo;
    PanelTextButton *m_cancel;
    PanelTextButton *m_apply;
    PanelTextButton *m_discard;
    QTimer *m_stall;
    bool m_stalled = false; // the running fix has brought nothing for the stall hint's wait
    OCRFixCompareView *m_comparison = nullptr;
    std::optional<std::pair<QString, QString>> m_comparedTexts; // what the comparison shows
    std::optional<std::pair<QString, QString>> m_countedTexts;  // what m_sides was worked out for
    OCRFixDiff::Sides m_sides;
};

} // namespace WorkspaceFeature
