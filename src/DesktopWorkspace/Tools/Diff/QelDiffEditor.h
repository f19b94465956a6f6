#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffPaneDecor.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelDiffScrollLink;
class QelDiffTextView;

// One diff pane: its text view kept in step with the values the screen gives it (text, decor,
// syntax, wrapping, editability) and attached to the screen's scroll link. The text is
// replaced only when it differs from the view's, so typing keeps the selection and the undo
// history; every change leads to at most one pending restyle, which puts the fillers, pills
// and syntax colours (format runs, never undo steps) on the text.
class QelDiffEditor : public QWidget
{
    Q_OBJECT

public:
    QelDiffEditor(QelDiffScrollLink &link, const QString &accessibilityIdentifier, QWidget *parent = nullptr);
    ~QelDiffEditor() override;

    QelDiffTextView *textView() const { return m_view; }

    void setText(const QString &text);
    void setDecor(const QelDiffPaneDecor &decor);
    void setSyntax(const std::optional<QelCodeLine::Kind> &syntax);
    void setWraps(bool wraps);
    void setEditable(bool editable);
    void setPlaceholder(const QString &placeholder);

    bool restyleScheduled() const { return m_restyleScheduled; }
    int restyleCount() const { return m_restyles; }

Q_SIGNALS:
    // The user edited the text.
    void textEdited(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRestyle();
    void restyle();

    QelDiffTextView *m_view;
    QPointer<QelDiffScrollLink> m_link;
    std::optional<QString> m_lastText;
    QelDiffPaneDecor m_decor;
    std::optional<std::optional<QelCodeLine::Kind>> m_syntax;
    std::optional<std::optional<QelCodeLine::Kind>> m_appliedSyntax;
    quint64 m_textRevision = 0;
    quint64 m_styledRevision = ~quint64(0);
    bool m_hadColours = false;
    bool m_restyleScheduled = false;
    int m_restyles = 0;
};

} // namespace DesktopWorkspace
