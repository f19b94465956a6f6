/*
 * Sets up the standard code output view, turns code text into colour ranges, and builds the inline
 * error box for editors. The view's two constructors meet in one, which passes the fixed metrics
 * from options() to the base scroll and then hands the tints to setTints(). toneRanges() works
 * line by line through the same tokenizer type the code lines use and converts each run to a
 * position in the whole text. inlineErrorRow() wraps a QelInlineError in an indented holder, and
 * the box paints its own background beneath its child widgets.
 */
#include "ScreenKit/QelCodeView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "DesignSystem/CraftelAppearance.h"
#include "HostPlatform/UserDefaults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace DesktopWorkspace {

QelCodeView::QelCodeView(const QList<QelCodeLine> &lines, const QelLineTints &tints, bool showsNumbers,
                         std::optional<bool> wraps, QWidget *parent)
    : QelCodeView(lines, tints, showsNumbers, wraps, HostPlatform::UserDefaults::standard(), parent)
{
}

QelCodeView::QelCodeView(const QList<QelCodeLine> &lines, const QelLineTints &tints, bool showsNumbers,
                         std::optional<bool> wraps, HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QelCodeScroll(lines, options(showsNumbers, wraps), defaults, parent)
{
    setTints(tints);
}

QelCodeScroll::Options QelCodeView::options(bool showsNumbers, std::optional<bool> wraps)
{
    Options options;
    options.fontSize = 12.5;
    options.lineHeight = 20;
    options.gutter = 44;
    options.gutterPadding = 14;
    options.top = 12;
    options.bottom = 12;
    options.showsNumbers = showsNumbers;
    options.wraps = wraps;
    return options;
}

void QelCodeView::setTints(const QelLineTints &tints)
{
    // The copy kept here is what tints() returns; applyLineTints() does the work on the view, so
    // both lines must stay together.
    m_tints = tints;
    applyLineTints(tints, *this);
}

QList<QelHighlight> toneRanges(const QString &text, const QelCodeLine::Kind &kind)
{
    QList<QelHighlight> ranges;
    if (text.size() > 200000)
        return ranges;
    qsizetype offset = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        QelCodeLine codeLine;
        codeLine.text = line.toString();
        codeLine.kind = kind;
        const QList<QelToken> tokens = QelCodeLine::tokens(codeLine);
        QString spelled;
        for (const QelToken &token : tokens)
            spelled += token.text;
        // Positions are summed from token lengths, so a line whose tokens don't add up to its
        // exact text would shift its colours; such a line is left uncoloured.
        if (spelled == codeLine.text) {
            qsizetype at = offset;
            for (const QelToken &token : tokens) {
                if (token.color != QelTone(QelTone::Ink) && !token.text.isEmpty())
                    ranges.append({at, token.text.size(), token.color, std::nullopt, 1});
                at += token.text.size();
            }
        }
        // The extra 1 is the newline that split() removed: in "a\nbc" the second line starts at
        // offset 2.
        offset += line.size() + 1;
    }
    return ranges;
}

QelInlineError::QelInlineError(const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
{
    setObjectName(QStringLiteral("editor.inlineError"));
    setAccessibleName(message);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    row->addWidget(new DesignSystem::CraftelStatusGlyph(DesignSystem::CraftelStatusGlyph::Kind::error, 15, this), 0,
                   Qt::AlignVCenter);
    auto *label = new QLabel(message, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignSystem::CraftelFont::system(12));
    // The palette holds a resolved colour, not a dynamic one, so it has to be set again on each
    // appearance change. With the label as the connection's context, the connection ends when the
    // label is destroyed.
    const auto colour = [label] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, DesignSystem::CraftelColor::dangerText.resolve());
        label->setPalette(palette);
    };
    colour();
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, label, colour);
    row->addWidget(label, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QelInlineError::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, DesignSystem::CraftelColor::dangerFillSubtle.resolve());
}

QWidget *inlineErrorRow(const std::optional<QString> &message, QWidget *parent)
{
    if (!message || message->isEmpty())
        return nullptr;
    auto *holder = new QWidget(parent);
    auto *box = new QHBoxLayout(holder);
    // The left margin of 44 equals the gutter width in QelCodeView::options().
    box->setContentsMargins(44, 0, 14, 10);
    box->addWidget(new QelInlineError(*message, holder));
    return holder;
}

} // namespace DesktopWorkspace
