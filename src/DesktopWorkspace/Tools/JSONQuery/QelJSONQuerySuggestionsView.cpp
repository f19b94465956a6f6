/*
 * Builds and paints the popup offered beneath the query field. The constructor lays out the whole
 * content once from a single set of suggestions, and nothing here changes it afterwards, so other
 * suggestions need a new popup. Clicking a row or chip joins the stored prefix with the chosen
 * name and passes the complete query to the callback; the popup itself edits nothing. The rows
 * paint themselves, including the highlight, while the popup paints the rounded panel behind them.
 */
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQuerySuggestionsView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelTextColor.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

QLabel *sectionHeader(const QString &title)
{
    // Created without a parent; adding it to the popup's layout hands it over to the popup.
    auto *label = new QLabel(title);
    label->setFont(CraftelFont::system(11, QFont::DemiBold));
    label->setStyleSheet(qelColourStyle(Qel::mutedText));
    label->setContentsMargins(10, 4, 10, 0);
    label->setFixedHeight(22);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return label;
}

// A function chip: its name in the code font, a plain button.
QAbstractButton *functionChip(const QString &name)
{
    auto *chip = new QPushButton(name);
    chip->setFlat(true);
    // A button that took the focus on a click would pull it out of the query field in the middle
    // of typing.
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(CraftelFont::monospaced(12));
    chip->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; %1 }")
                            .arg(qelColourStyle(Qel::primaryText)));
    return chip;
}

} // namespace

QelJSONQuerySuggestionRow::QelJSONQuerySuggestionRow(const QString &name, const QString &type, bool highlighted,
                                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_type(type)
    , m_highlighted(highlighted)
{
    // The name is kept as the button's own text, which paintEvent reads back through text(); only
    // the type word needs a field.
    setText(name);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(24);
}

QSize QelJSONQuerySuggestionRow::sizeHint() const
{
    // The popup's fixed width less the 4 points the highlight is inset on either side.
    return {300 - 8, 24};
}

void QelJSONQuerySuggestionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(rect()).adjusted(4, 0, -4, 0);
    if (m_highlighted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accent));
        painter.drawRoundedRect(row, 5, 5);
    }
    // White replaces the usual text colour on the accent fill, for the type word as well as the
    // name.
    const QColor ink = m_highlighted ? QColor(Qt::white) : QColor(Qel::primaryText);
    const QRectF inner = row.adjusted(10, 0, -10, 0);
    painter.setPen(ink);
    painter.setFont(CraftelFont::system(11));
    // Measured with the font set just above, so this has to come before the switch to the
    // monospaced font.
    const qreal typeWidth = QFontMetricsF(painter.font()).horizontalAdvance(m_type);
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, m_type);
    painter.setFont(CraftelFont::monospaced(12));
    // The name gives up the type's width and a gap of 8, and is elided there: a type 40 wide takes
    // 48 off the right. This way a long key never runs into its type word.
    const QRectF nameRect = inner.adjusted(0, 0, -(typeWidth + 8), 0);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(text(), Qt::ElideRight, nameRect.width()));
}

QelJSONQuerySuggestionsView::QelJSONQuerySuggestionsView(const QelJSONQueryTool::Suggestions &suggestions,
                                                         std::function<void(const QString &)> pick, QWidget *parent)
    : QWidget(parent)
    , m_suggestions(suggestions)
{
    setObjectName(QStringLiteral("jsonQuery.suggestions"));
    // Without this the corners outside the rounded panel would be filled with the widget's
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    // The click handlers capture their own copy of the prefix, since the constructor's argument
    // may be gone by the time of a click.
    const QString prefix = suggestions.prefix;
    if (!suggestions.keys.isEmpty()) {
        column->addWidget(sectionHeader(suggestions.title));
        // Without a match this is an empty optional, which equals no name, so no row is
        // highlighted. Names are unique in the list, so at most one row is.
        const auto first = suggestions.firstMatch();
        for (qsizetype i = 0; i < std::min(suggestions.keys.size(), shownKeys); ++i) {
            const QelJSONQueryTool::Suggestions::Key &key = suggestions.keys[i];
            auto *row = new QelJSONQuerySuggestionRow(u'.' + key.name, key.type, first == key.name);
            row->setObjectName(QStringLiteral("jsonQuery.key"));
            // The row shows ".name", but the handler uses the bare name and adds the dot itself:
            // prefix "$.orders[*]" and name "id" give "$.orders[*].id".
            connect(row, &QAbstractButton::clicked, this, [pick, prefix, name = key.name] { pick(prefix + u'.' + name); });
            column->addWidget(row);
        }
    }
    if (suggestions.functions) {
        column->addWidget(sectionHeader(QStringLiteral("Functions")));
        auto *length = new QelJSONQuerySuggestionRow(QStringLiteral("length()"), QString(), false);
        // This row is of the same class as the key rows; the different object name is what keeps
        // it out of keyRows().
        length->setObjectName(QStringLiteral("jsonQuery.function"));
        connect(length, &QAbstractButton::clicked, this, [pick, prefix] { pick(prefix + u".length()"_qs); });
        column->addWidget(length);
        auto *chips = new QWidget;
        chips->setFixedHeight(24);
        auto *row = new QHBoxLayout(chips);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(0);
        const QStringList names{QStringLiteral("min()"), QStringLiteral("max()"), QStringLiteral("sum()")};
        for (qsizetype i = 0; i < names.size(); ++i) {
            QAbstractButton *chip = functionChip(names[i]);
            chip->setObjectName(QStringLiteral("jsonQuery.function"));
            connect(chip, &QAbstractButton::clicked, this, [pick, prefix, name = names[i]] { pick(prefix + u'.' + name); });
            row->addWidget(chip);
            // Separators go between chips only, not after the last one.
            if (i + 1 < names.size()) {
                auto *separator = new QLabel(QStringLiteral(" \u00b7 "));
                separator->setFont(CraftelFont::monospaced(12));
                separator->setStyleSheet(qelColourStyle(Qel::mutedText));
                row->addWidget(separator);
            }
        }
        row->addStretch(1);
        column->addWidget(chips);
    }
    // The shadow belongs to the widget once it is set as its graphics effect, so it is not deleted
    // by hand.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
    // Gives the popup its final height now. It floats outside any layout of its parent, so nothing
    // else would size it.
    adjustSize();
}

QList<QelJSONQuerySuggestionRow *> QelJSONQuerySuggestionsView::keyRows() const
{
    QList<QelJSONQuerySuggestionRow *> rows;
    // Only direct children with the key name count, which are the key rows the layout reparented
    // to this widget. The list is empty when there were no keys.
    for (auto *row : findChildren<QelJSONQuerySuggestionRow *>(QStringLiteral("jsonQuery.key"), Qt::FindDirectChildrenOnly))
        rows.append(row);
    return rows;
}

void QelJSONQuerySuggestionsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the pen's width of 0.5 is taken off each side, so the hairline, which is centred on the
    // path, falls wholly inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setBrush(QColor(CraftelColor::surface));
    painter.setPen(QPen(QColor(CraftelColor::hairline), 0.5));
    painter.drawRoundedRect(shape, 8, 8);
}

} // namespace DesktopWorkspace
