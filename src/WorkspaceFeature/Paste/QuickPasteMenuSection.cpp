/*
 * Builds the two fixed parts around a menu's rows: a header that wraps a section label in margins,
 * and a footer that paints a line of key hints. The footer keeps no state and asks for its
 * translated hints again on each paint.
 */
#include "WorkspaceFeature/Paste/QuickPasteMenuSection.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "HostPlatform/PlatformWords.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;

namespace WorkspaceFeature {

QuickPasteMenuSection::QuickPasteMenuSection(const QString &title, QWidget *parent)
    : QWidget(parent), m_label(new DesignSystem::CraftelSectionLabel(title, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 4);
    layout->addWidget(m_label);
}

QString QuickPasteMenuSection::shownText() const
{
    return m_label->shownText();
}

QStringList QuickPasteMenuFooter::hints()
{
    // The translation context is the string given here, so it has to match the one in the
    // translation files even if the class is renamed.
    auto tr = [](const char *text) { return QCoreApplication::translate("QuickPasteMenuFooter", text); };
    const auto caps = [](QStringView keys) { return HostPlatform::PlatformWords::keyCaps(keys) + u' '; };
    return {tr("↑↓ select"), caps(u"↩") + tr("open"), caps(u"⌘V") + tr("paste"), caps(u"esc") + tr("close")};
}

QuickPasteMenuFooter::QuickPasteMenuFooter(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuickPasteMenuFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), CraftelColor::primaryText.withOpacity(0.02));
    painter.fillRect(QRectF(0, 0, width(), 1), QColor(CraftelColor::panelStroke));
    const QFont font = DesignSystem::CraftelFont::caption();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QColor(CraftelColor::mutedText));
    const QStringList texts = hints();
    qreal x = 16;
    // Stops before the last hint, which is placed from the right edge instead.
    for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
        painter.drawText(QRectF(x, 0, metrics.horizontalAdvance(texts[i]) + 1, height()), Qt::AlignVCenter, texts[i]);
        x += metrics.horizontalAdvance(texts[i]) + 14;
    }
    const qreal last = metrics.horizontalAdvance(texts.back()) + 1;
    // The last hint ends 16 from the right edge unless the others reach that far. At width 400
    // with last = 50 it starts at 334, but at 350 if x is already 350.
    painter.drawText(QRectF(qMax(x, width() - 16 - last), 0, last, height()), Qt::AlignVCenter, texts.back());
}

} // namespace WorkspaceFeature
