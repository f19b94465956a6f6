/*
 * Lays out a message and two buttons in one row and paints the background behind them. The two
 * callbacks are handed to the buttons at construction, but the message and the first button's
 * label stay empty until setOffer fills them, so call it before showing the bar.
 */
#include "DesktopWorkspace/Shell/QelFileOfferBar.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelPushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace DesktopWorkspace {

QelFileOfferBar::QelFileOfferBar(std::function<void()> take, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
    , m_open(new QelPushButton(QString(), true, false, std::move(take), this))
    , m_keep(new QelPushButton(QStringLiteral("Keep It Here"), false, false, std::move(dismiss), this))
{
    setObjectName(QStringLiteral("shell.fileOffer"));
    m_message->setObjectName(QStringLiteral("shell.fileOffer.message"));
    m_message->setFont(DesignSystem::CraftelFont::system(12.5));
    // Keeps markup characters in a reason or tool name literal instead of letting the label detect
    // rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_open->setObjectName(QStringLiteral("shell.fileOffer.open"));
    m_keep->setObjectName(QStringLiteral("shell.fileOffer.keep"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 10, 8);
    layout->setSpacing(8);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_open);
    layout->addWidget(m_keep);
}

QString QelFileOfferBar::messageText(const QString &reason, const QString &toolName)
{
    // The two-argument arg() substitutes in one pass, so a "%2" inside the reason stays as typed.
    return QStringLiteral("%1: %2 reads this file.").arg(reason, toolName);
}

QString QelFileOfferBar::openText(const QString &toolName)
{
    return QStringLiteral("Open in ") + toolName;
}

void QelFileOfferBar::setOffer(const QString &reason, const QString &toolName)
{
    m_message->setText(messageText(reason, toolName));
    m_open->setText(openText(toolName));
    // The label's length varies with the tool name, so the layout is told to ask for the button's
    // size again.
    m_open->updateGeometry();
}

void QelFileOfferBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QelChromeColors::currentAccent().withOpacity(0.08));
    // Drawn after the tint so it stays on top: at height 40 it fills row 39.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(DesignSystem::CraftelColor::hairline));
}

} // namespace DesktopWorkspace
