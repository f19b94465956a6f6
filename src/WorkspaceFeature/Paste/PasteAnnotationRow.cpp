/*
 * Builds one annotation's row: icon, optional key, a note that takes the spare width, and a button
 * at the right end. The row keeps no open state of its own: isOpen only picks the button's texts
 * and glyph at construction, and a click is passed to the caller's onOpen.
 */
#include "WorkspaceFeature/Paste/PasteAnnotationRow.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryActionLabel.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelElidedLabel.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {

// The open button: the action label's glyph on a light accent tint.
class OpenButton : public QToolButton
{
public:
    // The title is set three times over: as the button's text and accessible name, and on the
    // child label. Only the label is seen, because paintEvent does not draw the button's own text.
    OpenButton(bool isOpen, QWidget *parent) : QToolButton(parent)
    {
        setObjectName(u"paste.annotation.open"_s);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(22);
        setToolTip(isOpen ? u"Hide the decoded claims"_s : u"Show the decoded claims below"_s);
        const QString title = isOpen ? u"Hide"_s : u"Open"_s;
        setAccessibleName(title);
        setText(title);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 8, 0);
        auto *label = new DesignSystem::LibraryActionLabel(title, isOpen ? u"chevron.up"_s : u"arrow.down"_s, this);
        label->setForeground(CraftelColor::accent);
        // Without this the label, which covers most of the button, would take the mouse presses
        // and the click would not reach the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
    }
    QSize sizeHint() const override { return QSize(42, 22); }

protected:
    // The base class is not called, so the style draws no frame, text or pressed look; the child
    // label paints itself on top of the tint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CraftelColor::accent.withOpacity(0.14));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

PasteAnnotationRow::PasteAnnotationRow(const QString &key, const QString &note, bool isOpen,
                                       std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent), m_open(new OpenButton(isOpen, this))
{
    setObjectName(u"paste.annotation"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 7, 12, 7);
    layout->setSpacing(8);
    auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"key"_s, 16), this);
    icon->setForeground(CraftelColor::tertiaryText);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    // An annotation with no key gets no label, so no empty gap of one spacing is left before the
    // note.
    if (!key.isEmpty()) {
        auto *keyLabel = new QLabel(key, this);
        keyLabel->setObjectName(u"paste.annotation.key"_s);
        keyLabel->setFont(CraftelFont::monospaced(12, QFont::DemiBold));
        paintTextWith(keyLabel, CraftelColor::syntaxKey);
        layout->addWidget(keyLabel);
    }
    auto *noteLabel = new DesktopWorkspace::QelElidedLabel(note, this);
    noteLabel->setObjectName(u"paste.annotation.note"_s);
    noteLabel->setFont(CraftelFont::system(11.5));
    // Ignored drops the text's own width from the layout, so a long note cannot widen the row; it
    // gets what is left through its stretch of 1 and is elided there.
    noteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paintTextWith(noteLabel, CraftelColor::tertiaryText);
    layout->addWidget(noteLabel, 1);
    layout->addSpacing(8);
    // The callback may be empty; a click then does nothing.
    connect(m_open, &QToolButton::clicked, this, [onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen();
    });
    layout->addWidget(m_open);
}

} // namespace WorkspaceFeature
