#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace DesktopWorkspace {

class QelPushButton;

// The strip over a tool page after a file was opened in it that another tool reads: what the
// file reads as, a button that opens it there and one that keeps it where it is.
class QelFileOfferBar : public QWidget
{
    Q_OBJECT

public:
    QelFileOfferBar(std::function<void()> take, std::function<void()> dismiss, QWidget *parent = nullptr);

    // "A stack trace: Stack Trace Parser reads this file." and "Open in Stack Trace Parser".
    void setOffer(const QString &reason, const QString &toolName);

    QLabel *message() const { return m_message; }
    QelPushButton *openButton() const { return m_open; }
    QelPushButton *keepButton() const { return m_keep; }

    static QString messageText(const QString &reason, const QString &toolName);
    static QString openText(const QString &toolName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_message;
    QelPushButton *m_open;
    QelPushButton *m_keep;
};

} // namespace DesktopWorkspace
