#pragma once

#include "DesktopWorkspace/Kit/QelCodeLine.h"
#include "DesktopWorkspace/Kit/QelLatestWork.h"
#include "DesktopWorkspace/Kit/QelToolScreen.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelCodeView;
class QelPaneCard;
class QelStatus;
class QelTxInputCard;

// The frame of the convert pages that edit a whole text: the status line over the input card
// and the output card side by side (the output alone while the shell closes the input), and an
// output body that is replaced whole when what it shows changes. Main thread only.
class QelTxTwoCardPage : public QelToolScreen
{
    Q_OBJECT

public:
    // Takes `input`; `name` is the page's accessibility identifier stem ("html", "text", …).
    QelTxTwoCardPage(const QString &name, QelTxInputCard *input, QWidget *parent = nullptr);
    ~QelTxTwoCardPage() override;

    QelTxInputCard *input() const { return m_input; }
    QWidget *body() const { return m_body; }

protected:
    // A bar between the output card's header and its body; the card takes it.
    void setOutputBar(QWidget *bar);

    // Replaces the output body by `content`; a pane value gives the card's Copy its text.
    void showContent(QWidget *content, const std::optional<QString> &paneValue);
    // Fills a code view with the lines of `text`: at once for a short text, off the main thread
    // for a long one.
    void fillCode(QelCodeView *code, const QString &text, QList<QelCodeLine> (*lines)(const QString &));

private:
    QString m_name;
    QelTxInputCard *m_input;
    QVBoxLayout *m_cardColumn;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
    QPointer<QelCodeView> m_code;
    QelLatestWork<QList<QelCodeLine>> m_lines;
};

} // namespace DesktopWorkspace
