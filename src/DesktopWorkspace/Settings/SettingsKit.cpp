/*
 * Builds the passive parts of a settings page: cards of rows with thin rules between them, titles,
 * read-only values and notes. A group puts each row into its card together with a rule of its own,
 * and keeps both in parallel lists. It also watches its rows, so that hiding or showing one later
 * corrects the rules without a call from outside. Rows own the control they are given, and their
 * hint can change at any time, which also changes their margins. Texts are ToolText children that
 * take their colours from CraftelColor.
 */
#include "DesktopWorkspace/Settings/SettingsKit.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesignSystem/ToolText.h"
#include "ScreenKit/QelTextColor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::ToolText;
using DesignSystem::ToolTextStyle;

namespace {

ToolTextStyle oneLine(qreal size, QFont::Weight weight = QFont::Normal)
{
    return ToolTextStyle{CraftelFont::system(size, weight), 0, false, 1};
}

// A group's title is read out as a heading.
QAccessibleInterface *settingsTitleAccessible(const QString &className, QObject *object)
{
    // Qt asks the factories for each class name up the object's hierarchy, so the test is on the
    // exact name, namespace included. Renaming or moving the class without this string would
    // silently drop the heading role.
    if (className == QLatin1StringView("DesktopWorkspace::QuillboxSettingsTitle") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Heading);
    // Null means this factory does not serve the class, and Qt goes on to the others.
    return nullptr;
}

} // namespace

QuillboxSettingsRule::QuillboxSettingsRule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.rule"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuillboxSettingsRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half a point: the fill covers the top half of the pixel row.
    painter.fillRect(QRectF(0, 0, width(), 0.5), QColor(CraftelColor::hoverFill));
}

QuillboxSettingsTitle::QuillboxSettingsTitle(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_text(new ToolText(title, oneLine(11.5, QFont::DemiBold), CraftelColor::captionText, this))
{
    // Before anything asks for this widget's accessible interface.
    static const bool installed = [] {
        // The initialiser of a function's static runs once, so the factory is installed a single
        // time however many titles are made.
        QAccessible::installFactory(settingsTitleAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 6);
    layout->addWidget(m_text);
    setAccessibleName(title);
}

QString QuillboxSettingsTitle::title() const
{
    return m_text->text();
}

// The row takes over the control by making itself the parent. A null control is allowed and leaves
// the trailing edge empty.
QuillboxSettingsRow::QuillboxSettingsRow(const QString &title, const std::optional<QString> &hint,
                                         const std::optional<QString> &icon, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_title(new ToolText(title, oneLine(13), CraftelColor::primaryText, this))
    , m_hintText(new ToolText(QString(), oneLine(11.5), CraftelColor::captionText, this))
    , m_control(control)
{
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    if (icon) {
        auto *view = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(*icon, 17), this);
        view->setForeground(CraftelColor::secondaryText);
        view->setFixedWidth(18);
        m_icon = view;
        layout->addWidget(view);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_hintText);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    if (m_control) {
        m_control->setParent(this);
        layout->addWidget(m_control, 0, Qt::AlignVCenter);
    }
    setAccessibleName(title);
    // Comes last because setHint works on the finished layout: it sets the margins as well as the
    // text.
    setHint(hint);
}

QString QuillboxSettingsRow::title() const
{
    return m_title->text();
}

void QuillboxSettingsRow::setHint(const std::optional<QString> &hint)
{
    m_hint = hint;
    // An empty hint looks the same as none, yet hint() still returns what was passed in.
    const bool shown = hint && !hint->isEmpty();
    m_hintText->setText(shown ? *hint : QString());
    m_hintText->setVisible(shown);
    layout()->setContentsMargins(14, shown ? 5 : 0, 14, shown ? 5 : 0);
    setAccessibleDescription(shown ? *hint : QString());
}

void QuillboxSettingsRow::setTint(const DesignSystem::CraftelDynamicColor &tint)
{
    // Without an icon m_icon is null, the cast gives null and the tint is dropped.
    if (auto *view = qobject_cast<DesignSystem::LibraryIconView *>(m_icon))
        view->setForeground(tint);
}

int QuillboxSettingsRow::titleLeft() const
{
    // Meaningful once the layout has run. Left to right, a title without an icon starts at the
    // margin, 14; with one it starts at 14 + 18 + 10 = 42.
    return m_title->mapTo(this, QPoint(0, 0)).x();
}

QuillboxSettingsGroup::QuillboxSettingsGroup(const QString &title, const QList<QWidget *> &rows, QWidget *parent)
    : QWidget(parent)
    , m_card(new QuillboxSettingsCard(this))
    , m_cardLayout(new QVBoxLayout(m_card))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!title.isEmpty()) {
        m_title = new QuillboxSettingsTitle(title, this);
        layout->addWidget(m_title);
    }
    layout->addWidget(m_card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);
    for (QWidget *row : rows)
        addRow(row);
}

void QuillboxSettingsGroup::addRow(QWidget *row)
{
    // Even the first row gets a rule, so m_rules.at(i) belongs to m_rows.at(i) at every index. The
    // first one merely stays hidden until a visible row stands above it.
    auto *rule = new QuillboxSettingsRule(m_card);
    m_cardLayout->addWidget(rule);
    m_cardLayout->addWidget(row);
    m_rows.append(row);
    m_rules.append(rule);
    row->installEventFilter(this);
    syncRules();
}

int QuillboxSettingsGroup::visibleRuleCount() const
{
    int count = 0;
    // Asks for visibility relative to the card, so the count is also right before the window is
    // shown.
    for (const QuillboxSettingsRule *rule : m_rules)
        count += rule->isVisibleTo(m_card) ? 1 : 0;
    return count;
}

bool QuillboxSettingsGroup::eventFilter(QObject *watched, QEvent *event)
{
    // These two events report a row being shown or hidden itself, not its window, which is the
    // change the rules depend on. The event is passed on afterwards, so the row still handles it.
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        && m_rows.contains(static_cast<QWidget *>(watched)))
        syncRules();
    return QWidget::eventFilter(watched, event);
}

// A rule stands above every visible row but the first visible one.
void QuillboxSettingsGroup::syncRules()
{
    bool seenRow = false;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // isHidden() tells the row's own state; isVisible() would be false for every row while the
        // window is not yet on screen. With rows A hidden, B and C shown, B gets no rule because
        // nothing visible precedes it, and C gets the only one.
        const bool shown = !m_rows.at(i)->isHidden();
        m_rules.at(i)->setVisible(shown && seenRow);
        seenRow = seenRow || shown;
    }
}

void QuillboxSettingsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point pen is centred on the path, a quarter to each side, so an inset of 0.25 puts
    // the border's outer edge exactly on the widget's edge.
    const QRectF shape = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(QColor(CraftelColor::hairline), 0.5));
    painter.setBrush(QColor(CraftelColor::surface));
    painter.drawRoundedRect(shape, 10, 10);
}

QuillboxSettingsValue::QuillboxSettingsValue(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(CraftelFont::system(12.5));
    qelSetTextColor(this, CraftelColor::captionText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QuillboxSettingsNote::QuillboxSettingsNote(const QString &text, const std::optional<QString> &icon, QWidget *parent)
    : QWidget(parent)
    , m_text(new ToolText(text, ToolTextStyle{CraftelFont::system(12)}, CraftelColor::captionText, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 10, 2, 10);
    layout->setSpacing(7);
    if (icon) {
        auto *view = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(*icon, 13), this);
        view->setForeground(CraftelColor::captionText);
        layout->addWidget(view, 0, Qt::AlignVCenter);
    }
    // Beside the icon the text takes the height its wrapped lines need; with a fixed height
    // policy the row would hold it to a single line.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_text->setSizePolicy(policy);
    layout->addWidget(m_text, 1);
}

QString QuillboxSettingsNote::text() const
{
    return m_text->text();
}

void QuillboxSettingsNote::setText(const QString &text)
{
    m_text->setText(text);
}

} // namespace DesktopWorkspace
