/*
 * Lays out one checkable button per option on a rounded track and keeps the checked states in step
 * with a single selected value. A click never checks a button by itself: it goes to
 * `setSelection`, which stores the value, refreshes the buttons and then emits the change. New
 * options rebuild the buttons, while a new selection or prefix only refreshes them. The buttons
 * and options are parallel lists matched by index.
 */
#include "DesignSystem/ToolSegmented.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelRadius.h"
#include "DesignSystem/LibraryIcon.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesignSystem {
namespace {

constexpr int segmentHeight = 22;
constexpr int iconSegmentWidth = 30;
constexpr int textPadding = 9;

// Shared by measuring and painting, so a segment's width matches the text drawn in it.
const QFont& segmentFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::system(11.5, QFont::Medium); });
    return font.get();
}

// One option of the picker. It only draws; the picker decides what it means.
class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent), m_title(title)
    {
        // Decided once from the title; this is enough because a segment's title never changes and
        // new options create new segments.
        m_icon = ToolSegmented::showsIcon(title);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setText(title);
        setAccessibleName(title);
        setToolTip(LibraryIcon::libraryName(title));
    }

    QSize sizeHint() const override
    {
        if (m_icon)
            return {iconSegmentWidth, segmentHeight};
        const QFontMetricsF metrics(segmentFont());
        // The advance is rounded up before padding, so a title 40.2 wide gives 41 + 18 = 59 and is
        // not clipped.
        return {int(std::ceil(metrics.horizontalAdvance(m_title))) + 2 * textPadding, segmentHeight};
    }

protected:
    // The whole rectangle is the hit area; checking is the picker's business, not the click's.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        // The shadow goes first, one pixel lower, so the thumb covers all but its lower edge.
        if (isChecked()) {
            QPainterPath shadow;
            shadow.addRoundedRect(frame.translated(0, 1), CraftelRadius::sm, CraftelRadius::sm);
            painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.14f));
            QPainterPath thumb;
            thumb.addRoundedRect(frame, CraftelRadius::sm, CraftelRadius::sm);
            painter.fillPath(thumb, QColor(CraftelColor::thumbFill));
        }
        const QColor foreground = isChecked() ? CraftelColor::primaryText.resolve() : CraftelColor::secondaryText.resolve();
        if (m_icon) {
            LibraryIcon(m_title, 18, CraftelColor::accent, 1).paint(painter, frame, foreground);
        } else {
            painter.setFont(segmentFont());
            painter.setPen(foreground);
            painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, m_title);
        }
    }

private:
    QString m_title;
    bool m_icon = false;
};

} // namespace

ToolSegmented::ToolSegmented(const QString& label, const QVariant& selection, const QList<Option>& options,
                             const QString& identifierPrefix, QWidget* parent)
    : QWidget(parent), m_label(label), m_selection(selection), m_options(options), m_identifierPrefix(identifierPrefix)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    setAccessibleName(label);
    rebuild();
}

bool ToolSegmented::showsIcon(const QString& title)
{
    // The entries are lower case because the title is lowered before the lookup; an entry with a
    // capital would never match.
    static const QStringList names{QStringLiteral("code"),    QStringLiteral("tree"),   QStringLiteral("table"),
                                   QStringLiteral("stream"),  QStringLiteral("inspect"), QStringLiteral("source"),
                                   QStringLiteral("{ }"),     QStringLiteral("{}")};
    return names.contains(title.toLower());
}

void ToolSegmented::setSelection(const QVariant& selection)
{
    // Stops the loop in a two-way binding: when a handler writes the same value back, nothing is
    // emitted again.
    if (selection == m_selection)
        return;
    m_selection = selection;
    // Segments are updated before the signal, so a handler sees the new value and the new checked
    // states together.
    refreshSegments();
    Q_EMIT selectionChanged(selection);
}

void ToolSegmented::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
}

void ToolSegmented::setOptions(const QList<Option>& options)
{
    // The selection is kept as it is. If no new option has that value, no segment is checked.
    m_options = options;
    rebuild();
}

void ToolSegmented::setIdentifierPrefix(const QString& prefix)
{
    m_identifierPrefix = prefix;
    refreshSegments();
}

void ToolSegmented::rebuild()
{
    // The old buttons are deleted at once, which also removes them from the layout and drops their
    // click connections, so no handler with an old index remains.
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int index = 0; index < m_options.size(); ++index) {
        auto* segment = new Segment(m_options[index].title, this);
        connect(segment, &QAbstractButton::clicked, this, [this, index] {
            if (index < m_options.size())
                setSelection(m_options[index].value);
            // Comes after `setSelection`, so on a press that changes the value `selectionChanged`
            // arrives first.
            Q_EMIT segmentPressed(index);
        });
        m_layout->addWidget(segment);
        m_segments.append(segment);
    }
    refreshSegments();
    updateGeometry();
}

void ToolSegmented::refreshSegments()
{
    // Relies on both lists having the same length and order, which `rebuild` establishes.
    for (int index = 0; index < m_segments.size(); ++index) {
        QAbstractButton* segment = m_segments[index];
        const Option& option = m_options[index];
        // Segments are not exclusive, so options with equal values are all checked together.
        // `setChecked` does not emit `clicked`, so this cannot re-enter `setSelection`.
        segment->setChecked(option.value == m_selection);
        // A null prefix clears the name, while an empty, non-null prefix leaves the title alone as
        // the name.
        segment->setObjectName(m_identifierPrefix.isNull() ? QString() : m_identifierPrefix + option.title);
        segment->update();
    }
}

QSize ToolSegmented::sizeHint() const
{
    // Repeats the layout's margins and spacing, so they must change together: 2 + 2 for the
    // margins and 1 between neighbours. Three icon segments give 4 + 90 + 2 = 96 wide and 22 + 4 =
    // 26 high.
    int width = 4;
    for (const QAbstractButton* segment : m_segments)
        width += segment->sizeHint().width();
    if (m_segments.size() > 1)
        width += int(m_segments.size() - 1);
    return {width, segmentHeight + 4};
}

void ToolSegmented::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), CraftelRadius::md, CraftelRadius::md);
    painter.fillPath(track, QColor(CraftelColor::trackFill));
}

} // namespace DesignSystem
