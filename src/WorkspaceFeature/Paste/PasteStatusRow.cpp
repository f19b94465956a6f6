/*
 * Lays out a leading mark, a message and a close button, with the kind fixed at construction.
 * Progress gets a busy bar and a ready-made message; an error gets a warning glyph and an empty
 * message for setMessage() to fill. The row does not hide or delete itself on close: it calls
 * onClose and leaves the rest to its owner.
 */
#include "WorkspaceFeature/Paste/PasteStatusRow.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

PasteStatusRow::PasteStatusRow(Kind kind, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
{
    const bool progress = kind == Kind::progress;
    setObjectName(progress ? u"paste.ocrProgress"_s : u"paste.ocrError"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    if (progress) {
        auto *busy = new QProgressBar(this);
        // An equal minimum and maximum of 0 puts QProgressBar in its busy state, which shows
        // activity without a percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(20, 6);
        layout->addWidget(busy, 0, Qt::AlignVCenter);
    } else {
        auto *glyph = new LibraryIconView(LibraryIcon(u"text.viewfinder"_s, 16, CraftelColor::warning), this);
        glyph->setForeground(CraftelColor::warning);
        glyph->setFixedSize(18, 18);
        // An error message may wrap to several lines, so the glyph, text and button align at the
        // top; the progress row centres them.
        layout->addWidget(glyph, 0, Qt::AlignTop);
    }
    m_message = new QLabel(progress ? u"Reading text from image…"_s : QString(), this);
    m_message->setFont(CraftelFont::system(13));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message, 1, progress ? Qt::AlignVCenter : Qt::AlignTop);

    auto *close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(LibraryIcon(u"xmark"_s).icon());
    close->setFixedSize(24, 24);
    close->setToolTip(progress ? u"Cancel OCR"_s : u"Clear"_s);
    // The tooltip says just "Clear" for an error, while the accessible name also tells what is
    // cleared.
    close->setAccessibleName(progress ? u"Cancel OCR"_s : u"Clear OCR error"_s);
    close->setObjectName(progress ? u"paste.ocrProgress.cancel"_s : u"paste.ocrError.close"_s);
    // onClose is called without a test, so it must hold a callable; an empty std::function throws
    // when called.
    connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
    layout->addWidget(close, 0, progress ? Qt::AlignVCenter : Qt::AlignTop);
}

// Replaces the text for either kind, including the progress row's default.
void PasteStatusRow::setMessage(const QString &message)
{
    m_message->setText(message);
}

} // namespace WorkspaceFeature
