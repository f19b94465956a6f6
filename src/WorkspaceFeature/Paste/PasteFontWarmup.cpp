#include "WorkspaceFeature/Paste/PasteFontWarmup.h"

#include "DesignSystem/ApplicationOwned.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteFontWarmup {

namespace {

// Printable ASCII and the marks the card's tables draw: the dash of an empty cell, the
// trace line's arrow and separator, the ellipsis of a cut text.
QString sampleText()
{
    QString text;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        text += QChar(c);
    return text + u"\u2014\u21B3\u00B7\u2026"_s;
}

void warm(const QFont &font)
{
    static const QString sample = sampleText();
    // The window's backing store on the display is of this format, so the glyphs land in
    // the caches its painting reads.
    QImage image(int(QFontMetricsF(font).horizontalAdvance(sample)) + 8, int(QFontMetricsF(font).height()) + 4,
                 QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(2, QFontMetricsF(font).ascent() + 2), sample);
}

void next(std::shared_ptr<QList<QFont>> fonts, QObject *context)
{
    QTimer::singleShot(0, context, [fonts, context] {
        static DesignSystem::ApplicationOwned<QList<QFont>> kept([] { return QList<QFont>(); });
        warm(fonts->first());
        kept.get().append(fonts->takeFirst());
        if (!fonts->isEmpty())
            next(fonts, context);
    });
}

} // namespace

void start(QList<QFont> fonts, QObject *context)
{
    static bool started = false;
    if (started || fonts.isEmpty())
        return;
    started = true;
    next(std::make_shared<QList<QFont>>(std::move(fonts)), context);
}

} // namespace WorkspaceFeature::PasteFontWarmup
