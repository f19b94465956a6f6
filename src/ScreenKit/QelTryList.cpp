/*
 * Paints a captioned column of clickable example queries, and a separate caption for query bars.
 * The list makes one button row per example and wires its click to the caller's callback, which
 * receives that row's query. Rows and captions draw their own text instead of using labels, so
 * each size hint measures with the font its paint code uses; change one without the other and text
 * gets clipped or misplaced. Colours are turned into a QColor at each paint, while the row and bar
 * fonts are held in shared statics.
 */
#include "ScreenKit/QelTryList.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelHoverBackground.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// As a static local, the holder is set up on the first call rather than at program load, when Qt
// has no application object to make fonts for.
const QFont &queryFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::monospaced(12); });
    return font.get();
}

const QFont &noteFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::system(12); });
    return font.get();
}

const QFont &barLabelFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font(
        [] { return DesignSystem::CraftelFont::system(12, QFont::DemiBold); });
    return font.get();
}

constexpr int rowHeight = 30;
// Taken off both sides in paintEvent() and added twice in sizeHint(), so the two have to use the
// same value.
constexpr int rowPadding = 10;

// Paints the "Try" caption in the muted colour of the moment.
class TryHeader : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        // The 2 extra pixels are the left inset that paintEvent() draws with.
        return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("Try")) + 2, QFontMetrics(font()).height()};
    }
    // Equal to the hint, so that a layout cannot squeeze the caption below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(QColor(Qel::mutedText));
        painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Try"));
    }
};

} // namespace

QelTryRow::QelTryRow(const QelTryExample &example, QWidget *parent)
    : QAbstractButton(parent)
    , m_example(example)
    , m_background(new QelHoverBackground(this, DesignSystem::craftelOverlay(0.03f, 0.042f), Qel::hoverFill, 6))
{
    setObjectName(QStringLiteral("try.example"));
    // The button's own text is never set, since the row paints it, so this name is what gives
    // assistive tools the query.
    setAccessibleName(example.query);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight);
}

QSize QelTryRow::sizeHint() const
{
    // With a query 120 wide and a note 60 wide the hint is 20 + 120 + 8 + 70 = 218. Painting then
    // has 198 inside the padding, gives 68 to the note and its gap, and leaves 130 for the query,
    // which shows uncut.
    const int query = QFontMetrics(queryFont()).horizontalAdvance(m_example.query);
    const int note = m_example.note.isEmpty() ? 0 : 10 + QFontMetrics(noteFont()).horizontalAdvance(m_example.note);
    return {2 * rowPadding + query + 8 + note, rowHeight};
}

void QelTryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(m_background->currentColor()));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    QRect area = rect().adjusted(rowPadding, 0, -rowPadding, 0);
    if (!m_example.note.isEmpty()) {
        // The note keeps its full width; the query gives way.
        const int noteWidth = QFontMetrics(noteFont()).horizontalAdvance(m_example.note);
        painter.setFont(noteFont());
        painter.setPen(QColor(DesignSystem::CraftelColor::tertiaryText));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: with right() at
        // 207 and a note of 60, the note covers 148 to 207.
        painter.drawText(QRect(area.right() - noteWidth + 1, area.top(), noteWidth, area.height()),
                         Qt::AlignRight | Qt::AlignVCenter, m_example.note);
        area.setRight(area.right() - noteWidth - 8);
    }
    painter.setFont(queryFont());
    painter.setPen(QColor(Qel::accentValue));
    // In a row narrower than its note the remaining width falls below zero, so it is clamped
    // before eliding.
    const QString shown = QFontMetrics(queryFont()).elidedText(m_example.query, Qt::ElideRight, std::max(0, area.width()));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

QelTryList::QelTryList(const QList<Example> &examples, std::function<void(const QString &)> pick, QWidget *parent)
    : QWidget(parent)
    , m_examples(examples)
{
    setObjectName(QStringLiteral("try.list"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    auto *header = new TryHeader(this);
    header->setFont(DesignSystem::CraftelFont::system(11.5, QFont::DemiBold));
    layout->addWidget(header);
    for (const Example &example : examples) {
        auto *row = new QelTryRow(example, this);
        // The callback and the query are captured by value, so the row does not depend on the
        // constructor's arguments after it returns. An empty callback is allowed: calling it
        // unchecked would throw.
        connect(row, &QAbstractButton::clicked, this, [pick, query = example.query] {
            if (pick)
                pick(query);
        });
        layout->addWidget(row);
    }
    // Takes the spare height, so the rows stay together at the top.
    layout->addStretch(1);
}

QList<QelTryRow *> QelTryList::rows() const
{
    // The rows are direct children of the list, and the caption is left out because it is no
    // QelTryRow.
    return findChildren<QelTryRow *>(Qt::FindDirectChildrenOnly);
}

QelBarLabel::QelBarLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize QelBarLabel::sizeHint() const
{
    const QFontMetrics metrics(barLabelFont());
    return {2 + metrics.horizontalAdvance(m_text), metrics.height()};
}

void QelBarLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(barLabelFont());
    painter.setPen(QColor(Qel::mutedText));
    painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace DesktopWorkspace
