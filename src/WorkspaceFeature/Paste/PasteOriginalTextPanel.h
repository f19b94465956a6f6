#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace WorkspaceFeature {

class PasteSession;
struct PasteReport;

// The text as it was loaded, in a small scrolling block under the header row
// ("paste.original.text"), with a copy button that shows while the panel is hovered.
class PasteOriginalTextPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PasteOriginalTextPanel(PasteSession &session, QWidget *parent = nullptr);

    // Shows the session's original text while it asks for it; never for recognised text.
    void refresh();
    QPlainTextEdit *textBlock() const { return m_text; }

private:
    PasteSession &m_session;
    QPlainTextEdit *m_text = nullptr;
};

// The expression of a cron report spaced out and large, and its schedule in words below.
class PasteCronHeader : public QWidget
{
    Q_OBJECT

public:
    explicit PasteCronHeader(QWidget *parent = nullptr);

    // The summary's fields with two spaces between them.
    static QString spacedExpression(const QString &summary);
    void setReport(const PasteReport *report);
    QString expression() const;
    QString schedule() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QLabel *m_expression = nullptr;
    QLabel *m_schedule = nullptr;
};

} // namespace WorkspaceFeature
