#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelToolScreen.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelCodeView;
class QelPaneCard;
class QelStatus;

// The frame of the convert pages that edit a whole text: the status line over the input card
// (the frame's editor, whose text the owner keeps) and the output card side by side (the
// output alone while the shell closes the input), and an output body that is replaced whole
// when what it shows changes. Main thread only.
class QelTxTwoCardPage : public QelToolScreen
{
    Q_OBJECT

public:
    // `name` is the page's accessibility identifier stem ("html", "text", …); the input card
    // is titled `inputTitle`, and every edit and paste of the user goes to `edited`.
    QelTxTwoCardPage(const QString &name, const QString &inputTitle, const QString &placeholder,
                     std::function<void(const QString &)> edited, QWidget *parent = nullptr);
    ~QelTxTwoCardPage() override;

    QWidget *body() const { return m_body; }

protected:
    void setInputHighlight(std::function<QList<QelHighlight>(const QString &)> highlight);
    // Tints the input's lines by 0-based line.
    void tintInput(const QelLineTints &tints);
    // A bar between the output card's header and its body; the card takes it.
    void setOutputBar(QWidget *bar);

    // Replaces the output body by `content`; a pane value gives the card's Copy its text.
    void showContent(QWidget *content, const std::optional<QString> &paneValue);
    // Fills a code view with the lines of `text`: at once for a short text, off the main thread
    // for a long one.
    void fillCode(QelCodeView *code, const QString &text, QList<QelCodeLine> (*lines)(const QString &));

private:
    QString m_name;
    QelLineTints m_tints;
    QVBoxLayout *m_cardColumn;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
    QPointer<QelCodeView> m_code;
    QelLatestWork<QList<QelCodeLine>> m_lines;
};

} // namespace DesktopWorkspace
