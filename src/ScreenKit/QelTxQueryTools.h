#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace DesktopWorkspace {

class QelBarIcon;

// The output tools at the end of a query bar: the word-wrap toggle of the card (when shown),
// "Copy output", which copies the card's pane value or else the pane context's output text,
// and then the shell's actions. Card, context and actions come from the environment.
class QelTxQueryTools : public QWidget
{
    Q_OBJECT

public:
    explicit QelTxQueryTools(bool showsWrap, QWidget *parent = nullptr);

    QelBarIcon *wrapButton() const { return m_wrap; }
    QelBarIcon *copyButton() const { return m_copy; }
    // What "Copy output" puts on the clipboard now.
    QString copyText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshWrap();

    QelBarIcon *m_wrap = nullptr;
    QelBarIcon *m_copy;
    QPointer<QWidget> m_actions;
};

// Records a text as the card's pane value when first shown and whenever the text changes.
// It never clears the value. Draws nothing and takes no room.
class QelTxPaneValue : public QWidget
{
    Q_OBJECT

public:
    explicit QelTxPaneValue(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override { return {0, 0}; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void record();

    QString m_text;
};

} // namespace DesktopWorkspace
