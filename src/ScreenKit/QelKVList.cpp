/*
 * Shows a column of key-value rows, section titles and gaps, and copies a row's value when the row
 * is clicked. setItems stores the entries and rebuild turns each into one child widget, so an
 * entry's index is also its child's index. A click on a row built by the list runs performCopy,
 * whose callback hands that index and the value to the list's one QelCopyFlash; its copiedChanged
 * signal leads back to syncCopied, which updates the rows. A row built on its own, without a
 * callback, writes to the clipboard directly.
 */
#include "ScreenKit/QelKVList.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineText_p.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
constexpr DesignSystem::CraftelDynamicColor softHairline = DesignSystem::craftelOverlay(0.05f, 0.08f);
} // namespace

QelKVRow::QelKVRow(const QString &key, QWidget *value, qreal keyWidth, std::optional<QString> copyValue, bool copied,
                   CopyAction onCopy, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_value(value ? value : new QWidget)
    , m_copyValue(std::move(copyValue))
    , m_copied(copied)
    , m_onCopy(std::move(onCopy))
{
    auto *grid = new QelGridRow({QelGridRow::Column::fixed(keyWidth), QelGridRow::Column::fraction(1),
                                 QelGridRow::Column::fixed(14)},
                                12, true, this);
    auto *keyText = new QelLineText(key, DesignSystem::CraftelFont::system(12.5), Qel::mutedText, this);
    grid->addWidget(keyText);
    // A null value has already been replaced by an empty widget, so the middle column is filled
    // and valueWidget() is not null.
    m_value->setParent(this);
    grid->addWidget(m_value);
    auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("copy"), 14, Qel::accentValue, 1), this);
    glyph->setFixedSize(14, 14);
    m_glyph = glyph;
    grid->addWidget(glyph);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setAccessibleName(key);
    // Has to follow the creation of the glyph, because it goes through setCopied, which
    // dereferences m_glyph. It also sets the first icon and visibility.
    setCopyValue(m_copyValue);
}

void QelKVRow::setCopyValue(std::optional<QString> copyValue)
{
    m_copyValue = std::move(copyValue);
    setAccessibleDescription(m_copyValue ? QStringLiteral("Click to copy") : QString());
    // Reapplied although the flag is unchanged, since the glyph's visibility depends on whether
    // there is a copy value.
    setCopied(m_copied);
}

void QelKVRow::setCopied(bool copied)
{
    m_copied = copied;
    auto *glyph = static_cast<DesignSystem::LibraryIconView *>(m_glyph);
    glyph->setVisible(m_copyValue.has_value());
    glyph->setIcon(DesignSystem::LibraryIcon(m_copied ? QStringLiteral("copied") : QStringLiteral("copy"), 14,
                                             Qel::accentValue, 1));
    glyph->setForeground(m_copied ? CraftelColor::success : CraftelColor::faintText);
}

QString QelKVRow::copyGlyph() const
{
    if (!m_copyValue)
        return {};
    return m_copied ? QStringLiteral("copied") : QStringLiteral("copy");
}

void QelKVRow::performCopy()
{
    if (!m_copyValue)
        return;
    // With a callback set, the clipboard is left to it. QelKVList needs this so that its flash
    // learns which entry was copied.
    if (m_onCopy) {
        m_onCopy(*m_copyValue);
        return;
    }
    qelClipboard(this).writeString(*m_copyValue);
}

QString QelKVRow::cutValue() const
{
    const auto *line = qobject_cast<const QelLineText *>(m_value);
    if (!line || line->shownText() == line->text())
        return {};
    // The copy value comes first because the label's own text may already have been shortened to
    // displayLimit before it was cut to fit.
    return m_copyValue.value_or(line->text());
}

bool QelKVRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (const QString whole = cutValue(); !whole.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), whole, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void QelKVRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the row, so dragging off it before letting go copies nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        performCopy();
    QWidget::mouseReleaseEvent(event);
}

void QelKVRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half a logical pixel along the bottom edge: a row 30 high is filled from 29.5 to 30.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), softHairline.resolve());
}

QelKVList::QelKVList(QList<QelKV> items, qreal keyWidth, bool padded, QWidget *parent)
    : QWidget(parent)
    , m_keyWidth(keyWidth)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(padded ? 16 : 0, padded ? 6 : 0, padded ? 16 : 0, padded ? 6 : 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setItems(std::move(items));
}

QelCopyFlash *QelKVList::flash()
{
    if (!m_flash) {
        m_flash = new QelCopyFlash(qelClipboard(this), this);
        connect(m_flash, &QelCopyFlash::copiedChanged, this, &QelKVList::syncCopied);
    }
    return m_flash;
}

void QelKVList::setItems(QList<QelKV> items)
{
    m_items = std::move(items);
    rebuild();
}

QelKVRow *QelKVList::rowAt(int index) const
{
    return qobject_cast<QelKVRow *>(m_children.value(index));
}

void QelKVList::rebuild()
{
    qDeleteAll(m_children);
    m_children.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget *child = nullptr;
        if (const auto *row = std::get_if<QelKV::Row>(&m_items[i].entry)) {
            std::optional<QString> copyValue;
            // Taken from the full value, before shortening: a value of 5000 characters is
            // displayed under the 2000 limit but copied whole. With copy off it stays empty, and a
            // click then copies nothing.
            if (row->copy)
                copyValue = row->copyValue ? *row->copyValue : row->value;
            auto *value = new QelLineText(truncatedForDisplay(row->value, displayLimit),
                                          row->mono ? DesignSystem::CraftelFont::monospaced(12.5)
                                                    : DesignSystem::CraftelFont::system(12.5),
                                          row->color ? *row->color : Qel::primaryText);
            // The callback keeps the entry's index, counted over all kinds of entry. In a list of
            // row, gap, row, the second row is entry 2, the number syncCopied compares with.
            child = new QelKVRow(row->key, value, m_keyWidth, copyValue, false,
                                 [this, i](const QString &text) { flash()->copy(i, text); }, this);
        } else if (const auto *section = std::get_if<QelKV::Section>(&m_items[i].entry)) {
            auto *title = new QelLineText(section->title, DesignSystem::CraftelFont::system(11.5, QFont::DemiBold),
                                          Qel::mutedText);
            auto *holder = new QWidget(this);
            auto *box = new QVBoxLayout(holder);
            box->setContentsMargins(0, 10, 0, 4);
            box->addWidget(title);
            child = holder;
        } else {
            child = new QWidget(this);
            child->setFixedHeight(12);
        }
        m_layout->addWidget(child);
        m_children.append(child);
    }
    syncCopied();
}

void QelKVList::syncCopied()
{
    const std::optional<int> copied = m_flash ? m_flash->copied() : std::nullopt;
    for (int i = 0; i < m_children.size(); ++i) {
        // An empty optional equals no index, so every row is unmarked when nothing is copied.
        // Visiting all rows also clears the mark from the one copied before.
        if (auto *row = qobject_cast<QelKVRow *>(m_children[i]))
            row->setCopied(copied == i);
    }
}

} // namespace DesktopWorkspace
