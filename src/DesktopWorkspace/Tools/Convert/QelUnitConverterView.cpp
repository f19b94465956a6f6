/*
 * Builds the unit converter page and keeps it in step with the utility model. The category switch,
 * value field and chip menu only write to the model; refresh() reads it back, recomputes m_result
 * and updates the status, the controls and the body. showResult() rebuilds the body only when
 * m_result differs from m_shown. The copied mark lives outside the result, so code that changes
 * m_copied must reset m_shown before calling showResult().
 */
#include "DesktopWorkspace/Tools/Convert/QelUnitConverterView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;

// Titles for the width indexes that compute() turns into bits; a different order here would name
// the wrong width.
constexpr int kWidths[4] = {8, 16, 32, 64};

QString widthTitle(int index)
{
    return QString::number(kWidths[qBound(0, index, 3)]) + QStringLiteral("-bit");
}


} // namespace

QelUnitConverterView::QelUnitConverterView(QelUtilityModel &utility, QWidget *parent)
    : QelTxQueryScreen(QStringLiteral("units"), utility, parent)
{
    QStringList names;
    for (const QelUnitCompute::Category &category : QelUnitCompute::categories())
        names.append(category.name);
    // The segment index is stored directly as the category, so names and icons both follow the
    // order of categories(). Number base has no segment and is reached through the chip's menu.
    m_categories = qelSegT(names, 0, [this](int index) { this->utility().textConvert()->setUnitCategory(index); },
                           {QStringLiteral("storage"), QStringLiteral("straighten"), QStringLiteral("schedule"),
                            QStringLiteral("speed"), QStringLiteral("device_thermostat")});
    m_categories->setObjectName(QStringLiteral("units.category"));
    addControl(m_categories);
    m_field = monoField(QStringLiteral("1.5"), QString(), QStringLiteral("units.value"));
    // The category is looked up at each edit, not when connecting, since one field serves both
    // kinds of input. The two texts are stored apart, so typing a number base value leaves the
    // unit value alone.
    connect(m_field, &QelQueryField::textEdited, this, [this](const QString &text) {
        QelUtilityModel &model = this->utility();
        if (model.textConvert()->unitCategory() >= QelUnitCompute::numberBase)
            model.setBaseValue(text);
        else
            model.setUnitValue(text);
    });
    addControl(m_field);
    m_chip = new QelPopupChip(QString(), QStringLiteral("tune"), false);
    m_chip->setObjectName(QStringLiteral("units.unit"));
    addControl(m_chip);
    addControl(new QWidget, 1);
    // Comes last because it uses the switch, the field and the chip created above.
    refresh();
}

// The check mark of a copied row does not outlast the page being hidden. The result itself is
// unchanged, so without the reset of m_shown the rebuild would be skipped and the mark would stay.
void QelUnitConverterView::hideEvent(QHideEvent *event)
{
    QelTxQueryScreen::hideEvent(event);
    if (m_copied) {
        m_copied.reset();
        m_shown.reset();
        showResult();
    }
}

// Looks the id up in the current result, so a row that is no longer there copies nothing.
void QelUnitConverterView::copyRow(int id)
{
    for (const QelUnitCompute::Row &row : std::as_const(m_result.rows)) {
        if (row.id == id) {
            qelClipboard(this).writeString(row.full);
            // Set before the rebuild, because the cell builder reads it to choose between the copy
            // and copied icons.
            m_copied = id;
            m_shown.reset();
            showResult();
            return;
        }
    }
}

void QelUnitConverterView::refresh()
{
    // The result comes first: the status, the field's error mark and the body below all read it.
    m_result = QelUnitCompute::compute(utility());
    const QelTextConvertState &state = *utility().textConvert();
    const bool numberBase = state.unitCategory() >= QelUnitCompute::numberBase;
    status()->setStatus(m_result.status, m_result.error ? CraftelColor::danger : CraftelColor::success,
                        m_result.error ? QStringList() : m_result.facts);
    // An empty set leaves no segment selected, as number base has none.
    m_categories->setSelected(numberBase ? QSet<int>() : QSet<int>{state.unitCategory()});
    const QString value = numberBase ? utility().baseValue() : utility().unitValue();
    // Text that already matches is left alone: setting it again while the user types would send
    // the cursor to the end, as a QLineEdit does.
    if (m_field->text() != value)
        m_field->setText(value);
    m_field->lineEdit()->setPlaceholderText(numberBase ? QStringLiteral("255 \u00b7 0xFF \u00b7 0b1010 \u00b7 -1")
                                                       : QStringLiteral("1.5"));
    m_field->setFixedFieldWidth(numberBase ? 200 : 120);
    m_field->setError(m_result.error.has_value());
    fillMenu();
    showResult();
}

// Rebuilds the chip's menu from the model, with widths for number base and the category's units
// otherwise. The old entries are cleared first, or each refresh would add another set.
void QelUnitConverterView::fillMenu()
{
    QelTextConvertState *state = utility().textConvert();
    const int category = state->unitCategory();
    QMenu *menu = m_chip->menu();
    menu->clear();
    if (category >= QelUnitCompute::numberBase) {
        m_chip->setTitle(widthTitle(utility().baseWidth()));
        // An index above 3 checks the 64-bit entry, in line with the clamped title.
        for (int index = 0; index < 4; ++index)
            addTxMenuChoice(menu, widthTitle(index), qMin(utility().baseWidth(), 3) == index,
                      [this, index] { utility().setBaseWidth(index); });
    } else {
        const QList<QelUnitCompute::Unit> &units = QelUnitCompute::categories()[category].units;
        const int stored = state->unitFrom().value(category, 0);
        // Clamped in the same way as in compute(), so the chip names the unit the value is
        // converted from.
        m_chip->setTitle(units[qBound(0, stored, int(units.size()) - 1)].name);
        for (int index = 0; index < units.size(); ++index) {
            addTxMenuChoice(menu, units[index].name, stored == index, [state, category, index] {
                // The map is read when the entry is chosen, not when the menu is built, and
                // written back whole with one entry changed; the units picked in other categories
                // are kept.
                QMap<int, int> from = state->unitFrom();
                from.insert(category, index);
                state->setUnitFrom(from);
            });
        }
    }
    menu->addSeparator();
    // Offered in every category, below the separator, since it switches the category and not the
    // unit.
    addTxMenuChoice(menu, QStringLiteral("Number base"), category >= QelUnitCompute::numberBase,
              [state] { state->setUnitCategory(QelUnitCompute::numberBase); });
}

void QelUnitConverterView::showResult()
{
    // Skips the rebuild when nothing visible changed, which keeps the table's widgets and a text
    // selection in them. An empty m_shown equals no result, so the first call, or one after a
    // reset, goes on to build.
    if (m_shown == m_result)
        return;
    m_shown = m_result;
    QWidget *next = nullptr;
    if (m_result.error) {
        next = QelEmptyState::failure(m_result.error->title, m_result.error->message, QStringLiteral("unit"));
    } else {
        const QList<QelTableColumn> columns = QelTableColumn::columns(QStringLiteral("160px 1fr 40px"),
                                                                     {QStringLiteral("Unit"), QStringLiteral("Value"), QString()});
        // The lambdas below hold their own copies of the rows and the source id: the table keeps
        // the tint function, while m_result is replaced at the next refresh.
        const QList<QelUnitCompute::Row> rows = m_result.rows;
        const int from = m_result.from;
        const DesignSystem::CraftelDynamicColor accent = QelChromeColors::current().accent;
        const DesignSystem::CraftelDynamicColor tint = DesignSystem::craftelDynamic(accent.light, accent.dark, 0.08f, 0.08f);
        auto *table = new QelTxStaticTable(
            columns, int(rows.size()),
            [this, rows](int row, int column) -> QWidget * {
                const QelUnitCompute::Row &unit = rows[row];
                if (column == 0) {
                    auto *label = new QLabel(unit.unit);
                    label->setStyleSheet(qelColourStyle(CraftelColor::tertiaryText));
                    return label;
                }
                if (column == 1) {
                    auto *label = new QLabel(unit.display);
                    label->setFont(DesignSystem::CraftelFont::monospaced(12.5));
                    label->setStyleSheet(qelColourStyle(CraftelColor::primaryText));
                    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                    // The row's copy button copies the unrounded value; the value shows it on hover.
                    if (QString(unit.display).remove(u',') != unit.full)
                        label->setToolTip(unit.full);
                    return label;
                }
                auto *button = new QToolButton;
                // An empty m_copied equals no id, so without a copy every row gets the plain icon.
                const bool copied = m_copied == unit.id;
                button->setObjectName(copied ? QStringLiteral("units.copied") : QStringLiteral("units.copy"));
                button->setAutoRaise(true);
                button->setFixedSize(24, 24);
                // The pixmap is drawn for the screen's pixel ratio at the time the row is built.
                button->setIcon(DesignSystem::LibraryIcon(copied ? QStringLiteral("copied") : QStringLiteral("copy"), 15,
                                                          Qel::accentValue)
                                    .pixmap(QColor(copied ? CraftelColor::success : CraftelColor::faintText),
                                            devicePixelRatioF()));
                button->setToolTip(QStringLiteral("Copy ") + unit.full);
                // Copied out because the click comes long after this call, when the reference to
                // the row should not be relied on.
                const int id = unit.id;
                connect(button, &QToolButton::clicked, this, [this, id] { copyRow(id); });
                return button;
            },
            [rows, from, tint](int row) -> std::optional<DesignSystem::CraftelDynamicColor> {
                // Marks the row the value was given in; for the others an empty answer lets the
                // table fall back to its stripes.
                if (rows[row].id == from)
                    return tint;
                return std::nullopt;
            });
        table->setObjectName(QStringLiteral("units.table"));
        auto *host = new QWidget;
        auto *hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->setSpacing(0);
        hostLayout->addWidget(table);
        // Takes its text from the same result as the table, so both describe the same values.
        hostLayout->addWidget(new QelTxPaneValue(QelUnitCompute::outputText(m_result)));
        next = host;
    }
    // Receives either the failure notice or the host with the table, so the body never keeps rows
    // of an earlier valid input beside an error.
    showBody(next);
}

} // namespace DesktopWorkspace
