/*
 * Builds the controls once and then keeps them in step with a LogToolState in one direction. User
 * input goes to the state's setters, and the state's signals come back to refresh, which copies
 * count, progress, chip marks and search text into the widgets. Chips depend on the level words of
 * a snapshot, so a new snapshot replaces them before refresh marks the selected one. The menu has
 * no such link: fillMenu reads the state anew for each opening.
 */
#include "LogFeature/Tool/LogFilterBar.h"

#include "LogFeature/Tool/LogToolState.h"
#include "LogFeature/Tool/LogVisuals.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/ProgressSpinner.h"
#include "DesignSystem/SearchField.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace LogFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// One level filter: a dot, the word and its count, tinted by the level's colour.
class LevelChip : public QAbstractButton {
public:
    // The object name does more than identify the chip: refresh compares it with the state's level
    // to decide which chip is checked, so both places must build it alike. It keeps the level word
    // as spelled in the snapshot; only the shown text is capitalised.
    LevelChip(const QString &level, qint64 count, QWidget *parent) : QAbstractButton(parent), m_level(level), m_count(count)
    {
        setObjectName(QStringLiteral("logs.level.") + level);
        setToolTip(QStringLiteral("Filter ") + level + QStringLiteral("; click again to show all levels"));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setText(LogFilterBar::capitalised(level) + QStringLiteral(" ") + QString::number(count));
        setAccessibleName(text());
        setFont(CraftelFont::system(10, QFont::Medium));
    }
    // Adds up the horizontal layout that paintEvent draws: margin 7, dot 5, gap 4, word, gap 4,
    // count, margin 7. A word 30 wide and a count 12 wide give 69. The text offset 16 in
    // paintEvent is the first three of these, so change them together.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(7 + 5 + 4 + metrics.horizontalAdvance(LogFilterBar::capitalised(m_level)) + 4
                         + metrics.horizontalAdvance(QString::number(m_count)) + 7,
                     25);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = logLevelColor(m_level);
        QColor fill = color;
        fill.setAlphaF(isChecked() ? 0.18f : 0.08f);
        painter.setBrush(fill);
        QColor border = color;
        border.setAlphaF(isChecked() ? 0.5f : 0.0f);
        painter.setPen(QPen(border, 1));
        // The half-pixel inset centres the 1-wide border on pixels and keeps its outer half from
        // being cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(7, (height() - 5) / 2.0, 5, 5));
        painter.setPen(color);
        const QFontMetrics metrics(font());
        const QString word = LogFilterBar::capitalised(m_level);
        // Only the left edge of this rectangle places the text; its width runs past the chip, so
        // the word is not squeezed by it.
        painter.drawText(QRect(16, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, word);
        painter.drawText(QRect(16 + metrics.horizontalAdvance(word) + 4, 0, width(), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QString::number(m_count));
    }

private:
    QString m_level;
    qint64 m_count;
};

} // namespace

LogFilterBar::LogFilterBar(LogToolState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setFixedHeight(38);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(7);
    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(CraftelFont::system(11, QFont::DemiBold));
    row->addWidget(m_count);
    m_progress = new DesignSystem::ProgressSpinner(12, this);
    row->addWidget(m_progress);
    m_chipRow = new QHBoxLayout;
    m_chipRow->setSpacing(7);
    row->addLayout(m_chipRow);

    auto *box = new DesignSystem::SearchField(QStringLiteral("Search logs…"), 6, 6, this);
    m_search = box->lineEdit();
    m_search->setObjectName(QStringLiteral("logs.search"));
    // textEdited fires for typing but not for setText, so the text that refresh writes into the
    // field does not come back here as a new search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.setSearch(text); });
    // Clearing goes through the state alone; the searchChanged that follows makes refresh empty
    // the field and hide this button.
    m_clearSearch = new DesignSystem::LibraryButton(QStringLiteral("Clear search"), QStringLiteral("xmark.circle.fill"),
                                                    [this] { m_state.setSearch(QString()); }, box);
    box->trailingLayout()->addWidget(m_clearSearch);
    row->addWidget(box, 1);

    auto *menuButton = new DesignSystem::LibraryButton(QStringLiteral("Format, filters and columns"),
                                                       QStringLiteral("slider.horizontal.3"), this);
    // exec blocks until the menu closes, so the menu can live on the stack and takes its submenus,
    // actions and groups with it.
    connect(menuButton, &QAbstractButton::clicked, this, [this, menuButton] {
        QMenu menu(this);
        fillMenu(menu);
        menu.exec(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    });
    row->addWidget(menuButton);

    for (auto signal : {&LogToolState::visibleRowsChanged, &LogToolState::levelChanged, &LogToolState::searchChanged,
                        &LogToolState::isParsingChanged, &LogToolState::isFilteringChanged})
        connect(&state, signal, this, &LogFilterBar::refresh);
    // The chips come first because new ones start unchecked; refresh then marks the one for the
    // current level.
    connect(&state, &LogToolState::snapshotChanged, this, [this] {
        rebuildChips();
        refresh();
    });
    // The state may already hold a snapshot and filters when the bar is created, and no signal
    // would report them.
    rebuildChips();
    refresh();
}

// With fewer than three words mid returns them all, and an empty snapshot gives no chips.
QStringList LogFilterBar::chipLevels(const QStringList &levels)
{
    return LogToolState::levelOrder(levels).mid(0, 3);
}

// Lower-cases everything, then raises a letter that opens a run of letters and digits. "LOG-LEVEL
// 2ND" becomes "Log-Level 2nd": the hyphen opens a new run, while the digit 2 already ends the
// start, so the n stays small.
QString LogFilterBar::capitalised(const QString &word)
{
    QString text = word.toLower();
    bool start = true;
    for (QChar &c : text) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = !c.isLetterOrNumber();
    }
    return text;
}

QString LogFilterBar::countText() const
{
    return QStringLiteral("%1 / %2 entries").arg(m_state.visibleRows().size()).arg(m_state.snapshot().rows.size());
}

// Deleting a chip also takes it out of the layout, so only the list has to be cleared by hand. The
// list must not keep the old pointers, since refresh walks it.
void LogFilterBar::rebuildChips()
{
    qDeleteAll(m_chips);
    m_chips.clear();
    const auto &levels = m_state.snapshot().levels;
    for (const QString &level : chipLevels(levels.keys())) {
        auto *chip = new LevelChip(level, levels.value(level), this);
        // The level is captured by value because the snapshot it came from is replaced by the next
        // parse. With ERROR active, a click on its chip sets the level to ALL; a click on another
        // chip switches straight to that one.
        connect(chip, &QAbstractButton::clicked, this, [this, level] {
            m_state.setLevel(m_state.level() == level ? LogToolState::allLevels : level);
        });
        m_chipRow->addWidget(chip);
        m_chips.append(chip);
    }
}

void LogFilterBar::refresh()
{
    m_count->setText(countText());
    m_progress->setVisible(m_state.showsProgress());
    for (QWidget *chip : std::as_const(m_chips)) {
        // The cast holds because rebuildChips, which adds only LevelChip objects, is the one place
        // that fills the list.
        auto *button = static_cast<QAbstractButton *>(chip);
        // With the level at ALL, no chip matches unless the log itself has that level word, so all
        // marks are cleared.
        const bool selected = chip->objectName() == QStringLiteral("logs.level.") + m_state.level();
        if (button->isChecked() != selected) {
            button->setChecked(selected);
            QAccessible::State changed;
            // The flag names which state changed, not its new value, so it is set for unchecking
            // too.
            changed.checked = true;
            QAccessibleStateChangeEvent event(button, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    // setText moves the cursor to the end, so it is skipped while the field already agrees, as it
    // does during typing.
    if (m_search->text() != m_state.search())
        m_search->setText(m_state.search());
    m_clearSearch->setVisible(!m_state.search().isEmpty());
}

void LogFilterBar::fillMenu(QMenu &menu)
{
    QAction *stack = menu.addAction(QStringLiteral("Has stack trace"));
    stack->setCheckable(true);
    // Set before the connection below, otherwise merely building the menu would call the setter
    // and start a filter run.
    stack->setChecked(m_state.hasStackTrace());
    connect(stack, &QAction::toggled, this, [this](bool on) { m_state.setHasStackTrace(on); });
    menu.addSeparator();

    QMenu *format = menu.addMenu(QStringLiteral("Format"));
    // An action group is exclusive by default, which gives one check mark per submenu.
    auto *formats = new QActionGroup(format);
    for (LogInputFormat value : LogInputFormats::allCases) {
        const QString title = value == LogInputFormat::json ? QStringLiteral("JSON / NDJSON")
                                                             : LogInputFormats::rawValue(value);
        QAction *action = format->addAction(title);
        action->setCheckable(true);
        action->setChecked(m_state.format() == value);
        formats->addAction(action);
        // triggered reports just the chosen action; toggled would also fire for the one the group
        // unchecks and would set its value again.
        connect(action, &QAction::triggered, this, [this, value] { m_state.setFormat(value); });
    }

    QMenu *level = menu.addMenu(QStringLiteral("Level"));
    auto *levels = new QActionGroup(level);
    // Unlike the chips, this lists each level word of the snapshot, in plain text order.
    QStringList words = m_state.snapshot().levels.keys();
    words.sort();
    QList<std::pair<QString, QString>> levelChoices{{QStringLiteral("All levels"), LogToolState::allLevels}};
    for (const QString &word : words)
        levelChoices.append({word, word});
    for (const auto &[title, value] : levelChoices) {
        QAction *action = level->addAction(title);
        action->setCheckable(true);
        action->setChecked(m_state.level() == value);
        levels->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { m_state.setLevel(value); });
    }

    QMenu *field = menu.addMenu(QStringLiteral("Search in"));
    auto *fields = new QActionGroup(field);
    // The empty value stands for no particular field, in which case the filter searches the raw
    // line.
    QList<std::pair<QString, QString>> fieldChoices{{QStringLiteral("All fields"), QString()}};
    for (const QString &column : m_state.snapshot().columns)
        fieldChoices.append({column, column});
    for (const auto &[title, value] : fieldChoices) {
        QAction *action = field->addAction(title);
        action->setCheckable(true);
        action->setChecked(m_state.searchField() == value);
        fields->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { m_state.setSearchField(value); });
    }

    QMenu *columns = menu.addMenu(QStringLiteral("Columns"));
    // The columns are read when the action runs, not when the menu is built, so a parse that lands
    // while the menu is open is taken into account.
    columns->addAction(QStringLiteral("Default columns"), this, [this] {
        const QStringList defaults = LogSnapshot::defaultColumns(m_state.snapshot().columns);
        m_state.setSelectedColumns(QSet<QString>(defaults.cbegin(), defaults.cend()));
    });
    columns->addAction(QStringLiteral("Show all"), this, [this] {
        const QStringList all = m_state.snapshot().columns;
        m_state.setSelectedColumns(QSet<QString>(all.cbegin(), all.cend()));
    });
    columns->addSeparator();
    for (const QString &column : m_state.snapshot().columns) {
        QAction *action = columns->addAction(column);
        action->setCheckable(true);
        action->setChecked(m_state.selectedColumns().contains(column));
        connect(action, &QAction::toggled, this, [this, column](bool on) { m_state.showColumn(column, on); });
    }
}

} // namespace LogFeature
