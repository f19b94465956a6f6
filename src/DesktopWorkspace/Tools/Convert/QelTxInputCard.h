#pragma once

#include "DesktopWorkspace/Kit/QelHighlight.h"
#include "DesktopWorkspace/Kit/QelLineTint.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelLargeTextInput;
class QelPaneCard;
class QelTextArea;

// The input card of the convert pages that edit a whole text: a titled input header over a
// numbered editor, the note of a text too long to lay out, and an inline error under the
// editor. The owner keeps the text: edits and pastes go to `edited`, and show() brings the
// editor up to date. Main thread only.
class QelTxInputCard : public QObject
{
    Q_OBJECT

public:
    QelTxInputCard(const QString &title, const QString &placeholder, const QString &accessibilityIdentifier,
                   std::function<void(const QString &)> edited, QObject *parent = nullptr);
    ~QelTxInputCard() override;

    QelPaneCard *card() const { return m_card; }
    QelTextArea *editor() const { return m_editor; }

    void setHighlight(std::function<QList<QelHighlight>(const QString &)> highlight);
    // Cheap for the text already shown (most refreshes).
    void show(const QString &text);
    // Tints by 0-based line.
    void setTints(const QelLineTints &tints);
    void setError(const std::optional<QString> &message);

private:
    QelPaneCard *m_card;
    QelTextArea *m_editor;
    QelLargeTextInput *m_large;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_error;
    std::optional<QString> m_errorText;
    QelLineTints m_tints;
    QString m_shown;
    std::function<void(const QString &)> m_edited;
};

} // namespace DesktopWorkspace
