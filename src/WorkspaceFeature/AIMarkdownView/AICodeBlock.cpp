/*
 * Shows a piece of code in a rounded box, under a header with its language, a wrap toggle and a
 * copy button. Whether lines wrap is kept in the user defaults, not in the block: the toggle
 * writes the setting, and the change signal leads back to applyWraps(), so blocks on the same
 * defaults switch together. New content, a switch of wrapping and a resize all end in fitHeight(),
 * which gives the scroll area the full height of the code, as it has no vertical scroll bar.
 */
#include "WorkspaceFeature/AIMarkdownView/AICodeBlock.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/LibraryButton.h"
#include "ScreenKit/QelClipboard.h"
#include "HostPlatform/UserDefaults.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

// The defaults are held by reference and have to outlive the block.
AICodeBlock::AICodeBlock(const QString &language, const QString &code, HostPlatform::UserDefaults &defaults,
                         QWidget *parent)
    : QFrame(parent), m_defaults(defaults)
{
    setObjectName(u"ai.codeBlock"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the border that paintEvent() strokes;
    // fitHeight() counts on the same two pixels.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = m_header = new QWidget(this);
    header->setFixedHeight(24);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    m_languageLabel = new QLabel(header);
    m_languageLabel->setFont(CraftelFont::monospaced(10.5, QFont::Medium));
    paintTextWith(m_languageLabel, CraftelColor::tertiaryText);
    row->addWidget(m_languageLabel);
    row->addStretch(1);
    m_wrapButton = new LibraryButton(QString(), u"text.word.spacing"_s, header);
    m_wrapButton->setObjectName(u"ai.codeBlock.wrap"_s);
    m_wrapButton->setForeground(CraftelColor::tertiaryText);
    // Only the setting is written here; the icon and the layout follow once the defaults report
    // the change.
    connect(m_wrapButton, &QAbstractButton::clicked, this,
            [this] { m_defaults.setValue(QString::fromLatin1(wrapsKey), !wraps()); });
    row->addWidget(m_wrapButton);
    m_copyButton = new LibraryButton(u"Copy"_s, u"doc.on.doc"_s, header);
    m_copyButton->setObjectName(u"ai.codeBlock.copy"_s);
    m_copyButton->setAccessibleName(u"Copy code"_s);
    m_copyButton->setForeground(CraftelColor::tertiaryText);
    connect(m_copyButton, &QAbstractButton::clicked, this, &AICodeBlock::copy);
    row->addWidget(m_copyButton);
    column->addWidget(header);

    auto *divider = new Divider(Qt::Horizontal, this);
    auto *half = new QGraphicsOpacityEffect(divider);
    half->setOpacity(0.5);
    divider->setGraphicsEffect(half);
    column->addWidget(divider);

    m_codeLabel = new QLabel(this);
    m_codeLabel->setObjectName(u"ai.codeBlock.code"_s);
    // Left to detect the format, the label would render code that looks like HTML as markup.
    m_codeLabel->setTextFormat(Qt::PlainText);
    m_codeLabel->setFont(CraftelFont::monospaced(11.5));
    m_codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_codeLabel->setContentsMargins(10, 10, 10, 10);
    m_codeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the label take the viewport's width, which is what its word wrap works against.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setWidget(m_codeLabel);
    // Has to come after setWidget(), which turns the label's background filling on.
    m_codeLabel->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    m_copiedReset = new QTimer(this);
    m_copiedReset->setSingleShot(true);
    m_copiedReset->setInterval(1500);
    connect(m_copiedReset, &QTimer::timeout, this, [this] {
        m_copied = false;
        m_copyButton->setIconName(u"doc.on.doc"_s);
    });
    // Queued, so the layout changes only after the code that wrote the setting has returned to the
    // event loop. A block destroyed before then drops the call.
    connect(&m_defaults, &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String(wrapsKey))
            QMetaObject::invokeMethod(this, &AICodeBlock::applyWraps, Qt::QueuedConnection);
    });
    // Both calls reach into the labels, the buttons and the scroll area, so they come after
    // everything is built.
    setContent(language, code);
    applyWraps();
}

void AICodeBlock::setContent(const QString &language, const QString &code)
{
    m_language = language;
    m_code = code;
    m_languageLabel->setText(language.isEmpty() ? u"code"_s : language);
    m_codeLabel->setText(code);
    fitHeight();
}

bool AICodeBlock::wraps() const
{
    // Until the setting is stored, code wraps, so the first click on the toggle stores false.
    return m_defaults.boolValue(QString::fromLatin1(wrapsKey)).value_or(true);
}

void AICodeBlock::applyWraps()
{
    const bool wrapped = wraps();
    m_wrapButton->setIconName(wrapped ? u"text.word.spacing"_s : u"arrow.left.and.right.text.vertical"_s);
    m_wrapButton->setToolTip(wrapped ? u"Wrapped — click to scroll long lines"_s : u"Long lines scroll — click to wrap"_s);
    m_wrapButton->setAccessibleName(wrapped ? u"Turn word wrap off"_s : u"Turn word wrap on"_s);
    // Set before fitHeight(), which measures the label: codeHeight() goes by wraps(), and the
    // label has to be in the same mode by then.
    m_codeLabel->setWordWrap(wrapped);
    // Always on rather than as needed, because codeHeight() adds the bar's height for unwrapped
    // code however short its lines are.
    m_scroll->setHorizontalScrollBarPolicy(wrapped ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    fitHeight();
    Q_EMIT wrapsChanged();
}

int AICodeBlock::codeHeight(int width) const
{
    // The floor of 40 covers a box that has no real width yet: at width 0, fitHeight() passes -2.
    const int height = wraps() ? m_codeLabel->heightForWidth(std::max(40, width))
                               : m_codeLabel->sizeHint().height() + m_scroll->horizontalScrollBar()->sizeHint().height();
    return std::max(height, m_codeLabel->minimumSizeHint().height());
}

int AICodeBlock::heightForWidth(int width) const
{
    // For a width of 300 the code gets 298; if it needs 80, the result is 2 + 24 + 1 + 80 = 107,
    // where 24 is the header's fixed height and 1 the divider.
    const QMargins margins = layout()->contentsMargins();
    return margins.top() + margins.bottom() + m_header->maximumHeight() + 1 + codeHeight(width - margins.left() - margins.right());
}

void AICodeBlock::fitHeight()
{
    // The box's own width: the scroll area is laid out only after this runs.
    m_scroll->setFixedHeight(codeHeight(width() - 2));
}

void AICodeBlock::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Wrapped code changes its height with the width. The new height may resize the box once more,
    // but at an unchanged width the result is the same, so this settles.
    fitHeight();
}

void AICodeBlock::copy()
{
    // Copies the stored code, not the label's selection.
    DesktopWorkspace::qelClipboard(this).writeString(m_code);
    m_copied = true;
    m_copyButton->setIconName(u"checkmark"_s);
    // Starting a running timer restarts it, so a second copy keeps the check mark for another full
    // 1.5 seconds.
    m_copiedReset->start();
}

void AICodeBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the stroke of width 1 fills whole pixels along the straight edges and
    // stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    painter.fillPath(path, pasteInk.withOpacity(0.04));
    painter.setPen(QPen(QColor(CraftelColor::panelStroke), 1));
    painter.drawPath(path);
}

} // namespace WorkspaceFeature
