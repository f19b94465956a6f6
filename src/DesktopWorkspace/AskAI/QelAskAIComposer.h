#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace DesktopWorkspace {

class QelAskAIChat;

// The question field: one to five lines, then it scrolls. Return submits; Shift+Return starts
// a new line, as the hint under it says; Escape empties it.
class QelAskAIQuestionField : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int maximumLines = 5;

    explicit QelAskAIQuestionField(QWidget *parent = nullptr);

    // How many lines the field shows for its text now.
    int shownLines() const;

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
};

// The composer of the Ask AI panel: the chip naming what is asked about (only with an input),
// the question field bound to the chat's question, and the hint with the round send button.
// It keeps no state: the panel tells it whether it is ready and whether sending is possible.
class QelAskAIComposer : public QWidget
{
    Q_OBJECT

public:
    QelAskAIComposer(QelAskAIChat &chat, QWidget *parent = nullptr);

    void setSubject(bool hasInput, const QString &contextName);
    void setState(bool isReady, bool canSend);

    QelAskAIQuestionField *field() const { return m_field; }
    QAbstractButton *sendButton() const { return m_send; }
    QWidget *contextChip() const { return m_chip; }
    // "↩ send · Shift+↩ new line"
    static QString hint();

private:
    void submit();

    QelAskAIChat &m_chat;
    QWidget *m_chip;
    QLabel *m_chipTitle;
    QelAskAIQuestionField *m_field;
    QAbstractButton *m_send;
    bool m_ready = false;
};

} // namespace DesktopWorkspace
