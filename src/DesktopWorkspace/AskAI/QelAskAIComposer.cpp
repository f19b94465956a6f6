/*
 * Lets the user type a question and send it to the chat. Typed text goes through textChanged into
 * the chat's question, and a question changed there comes back through questionChanged; comparing
 * the two texts on both sides ends the loop. Return travels as submitted() to submit(), which
 * needs m_ready, while the send button calls the chat directly and is held back by being disabled.
 * The field sizes itself: edits and width changes lead to fitHeight(), which turns the line count
 * from shownLines() into a fixed height.
 */
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesktopWorkspace/AskAI/QelAskAIBox.h"
#include "DesktopWorkspace/AskAI/QelAskAIChat.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelTextColor.h"
#include "HostPlatform/PlatformWords.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTextCursor>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

// The round send button: the accent circle, dimmed while sending is not possible.
class SendButton final : public QAbstractButton
{
public:
    explicit SendButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity covers the circle and the arrow drawn after it, so both fade together when
        // the button is disabled.
        painter.setOpacity(isEnabled() ? 1.0 : 0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qel::accentValue));
        painter.drawEllipse(QRectF(rect()));
        DesignSystem::LibraryIcon(QStringLiteral("arrow.up"), 15, DesignSystem::craftelDynamic(0xFFFFFF, 0xFFFFFF), 1)
            .paint(painter, QRectF(rect()), QColor(Qt::white));
    }
};

} // namespace

QelAskAIQuestionField::QelAskAIQuestionField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("askAI.question"));
    setPlaceholderText(QStringLiteral("Ask about this input"));
    setFont(CraftelFont::system(13));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // fitHeight() adds no document margin to its sum, so a margin here would cut into the last
    // line.
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    qelSetTextColor(this, CraftelColor::primaryText);
    // A new paragraph changes the block count; a long line that wraps changes only the document's
    // size. The field has to grow for both.
    connect(this, &QPlainTextEdit::blockCountChanged, this, &QelAskAIQuestionField::fitHeight);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &QelAskAIQuestionField::fitHeight);
    fitHeight();
}

int QelAskAIQuestionField::shownLines() const
{
    // Counts wrapped lines, not paragraphs, and stops as soon as five are reached, so a long paste
    // is not walked to its end. A block without laid-out lines counts as one. The last block added
    // can overshoot: blocks of 3 and 4 lines give 7, which the clamp brings back to 5.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines < maximumLines; block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, maximumLines);
}

void QelAskAIQuestionField::fitHeight()
{
    const int lineHeight = fontMetrics().lineSpacing();
    // With a line spacing of 16 and no frame, three lines give 3 * 16 + 0 + 4 = 52 pixels.
    const int height = shownLines() * lineHeight + 2 * frameWidth() + 4;
    // Setting the height causes a resize, and resizeEvent() calls this method again; leaving an
    // equal height alone ends that round.
    if (height != this->height())
        setFixedHeight(height);
    // Five shown lines may stand for more text below them, so the bar is allowed from exactly five
    // on. With fewer, the whole text fits.
    setVerticalScrollBarPolicy(document()->blockCount() > maximumLines || shownLines() == maximumLines
                                   ? Qt::ScrollBarAsNeeded
                                   : Qt::ScrollBarAlwaysOff);
}

void QelAskAIQuestionField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the text differently, so the line count may have changed without an edit.
    fitHeight();
}

void QelAskAIQuestionField::keyPressEvent(QKeyEvent *event)
{
    // Covers the main and the keypad key. Shift is the one modifier tested, so Return with Ctrl or
    // Alt submits as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Escape takes back what was typed, as an edit that Undo brings back; the panel keeps the
    // key from the page behind it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !document()->isEmpty()) {
        // Removing through a cursor keeps the undo history, which setPlainText() would discard. In
        // an empty field Escape goes on to the base class instead.
        QTextCursor whole(document());
        whole.select(QTextCursor::Document);
        whole.removeSelectedText();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QelAskAIComposer::QelAskAIComposer(QelAskAIChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("askAI.composer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(10, 10, 10, 0);
    m_chip = new QelAskAIBox(DesignSystem::craftelDynamic(0x0A7AFF, 0x0A84FF, 0.12f, 0.22f), 6, this);
    m_chip->setObjectName(QStringLiteral("askAI.context"));
    m_chip->setFixedHeight(24);
    auto *chip = new QHBoxLayout(m_chip);
    chip->setContentsMargins(6, 0, 8, 0);
    chip->setSpacing(6);
    auto *sample = new DesignSystem::LibraryIconView(
        DesignSystem::LibraryIcon(QStringLiteral("sample"), 14, CraftelColor::accentInk, 1), m_chip);
    sample->setForeground(CraftelColor::accentInk);
    chip->addWidget(sample);
    m_chipTitle = qelTextLabel({}, CraftelFont::system(11.5, QFont::Medium), CraftelColor::accentInk, m_chip);
    m_chipTitle->setWordWrap(false);
    chip->addWidget(m_chipTitle);
    chipRow->addWidget(m_chip);
    chipRow->addStretch(1);
    column->addLayout(chipRow);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(12, 8, 12, 4);
    m_field = new QelAskAIQuestionField(this);
    fieldRow->addWidget(m_field);
    column->addLayout(fieldRow);

    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(12, 4, 8, 8);
    hintRow->setSpacing(8);
    hintRow->addWidget(qelTextLabel(hint(), CraftelFont::system(11), CraftelColor::hintText, this));
    hintRow->addStretch(1);
    m_send = new SendButton(this);
    m_send->setObjectName(QStringLiteral("askAI.send"));
    m_send->setToolTip(QStringLiteral("Send  ") + HostPlatform::PlatformWords::keyCaps(u"↩"));
    m_send->setAccessibleName(QStringLiteral("Send message"));
    hintRow->addWidget(m_send);
    column->addLayout(hintRow);

    // The field and the chat's question are one value; writing back only a difference keeps
    // the cursor where the user left it.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_field->toPlainText();
        if (text != m_chat.question())
            m_chat.setQuestion(text);
    });
    connect(&m_chat, &QelAskAIChat::questionChanged, this, [this] {
        if (m_field->toPlainText() != m_chat.question())
            m_field->setPlainText(m_chat.question());
    });
    connect(m_field, &QelAskAIQuestionField::submitted, this, &QelAskAIComposer::submit);
    connect(m_send, &QAbstractButton::clicked, this, [this] { m_chat.send(); });
    // Set after the connections: textChanged fires, finds the text equal to the chat's question
    // and writes nothing back.
    m_field->setPlainText(m_chat.question());
    // Until the panel reports otherwise there is no chip, Return does nothing and the button is
    // disabled.
    setSubject(false, {});
    setState(false, false);
}

QString QelAskAIComposer::hint()
{
    return HostPlatform::PlatformWords::keyCaps(u"↩") + QStringLiteral(" send · ")
           + HostPlatform::PlatformWords::keyCaps(u"⇧↩") + QStringLiteral(" new line");
}

void QelAskAIComposer::setSubject(bool hasInput, const QString &contextName)
{
    m_chip->setVisible(hasInput);
    m_chipTitle->setText(contextName);
}

void QelAskAIComposer::setState(bool isReady, bool canSend)
{
    // The two flags guard different paths: isReady decides whether Return reaches the chat,
    // canSend whether the button can be clicked.
    m_ready = isReady;
    m_send->setEnabled(canSend);
    m_send->update();
}

void QelAskAIComposer::submit()
{
    // The chat itself ignores an empty question and a send while it is busy.
    if (m_ready)
        m_chat.send();
}

} // namespace DesktopWorkspace
