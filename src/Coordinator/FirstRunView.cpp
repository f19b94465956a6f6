/*
 * Decides whether the welcome is due and draws it as two pages, a greeting and a grid of tool
 * tiles. Clicks and keys change m_step or m_favorites, and sync() then carries both into the
 * pages, buttons, dots and tiles, so new code that changes either must end there too. Picked
 * favorites live only in memory until advance() runs on the last page, which stores them and
 * leaves through the same callback as Escape. The view never calls FirstRun::markDone() itself.
 */
#include "Coordinator/FirstRunView.h"

#include "AppContracts/AppEdition.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelsIcon.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;

namespace {

// The two step dots, one element for accessibility.
class StepDots : public QWidget
{
public:
    // The width is exactly two dots of 6 pixels with the second starting at x = 11: 11 + 6 = 17.
    explicit StepDots(const int &step, QWidget *parent) : QWidget(parent), m_step(step) { setFixedSize(17, 6); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int index = 0; index < 2; ++index) {
            painter.setBrush(index == m_step ? QColor(CraftelColor::accent)
                                             : CraftelColor::primaryText.withOpacity(0.15));
            painter.drawEllipse(QRectF(index * 11, 0, 6, 6));
        }
    }

private:
    // A reference to the owner's counter, not a copy: update() is enough to show a new step, but
    // the counter has to outlive every paint.
    const int &m_step;
};

// Sizes are in pixels, like the fixed size of the view the labels sit in.
QLabel *label(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    result->setFont(font);
    result->setAlignment(Qt::AlignCenter);
    return result;
}

} // namespace

// The order of the tests matters. Done wins over pending, and pending must be read before the
// scan, because the pending key itself begins with "quillbox." and would make the scan take a new
// user for an old one.
bool FirstRun::shouldShow(HostPlatform::UserDefaults &defaults)
{
    const QString done = QString::fromLatin1(doneKey);
    const QString pending = QString::fromLatin1(pendingKey);
    if (defaults.boolValue(done) == true)
        return false;
    if (defaults.boolValue(pending) == true)
        return true;
    for (const QString &key : defaults.settings()->allKeys()) {
        // One stored key with the prefix is proof of earlier use, and the answer is written down
        // so that the next start returns at the first test. The done key is left out because a
        // stored false under it must not count as use.
        if (key.startsWith(u"quillbox.") && key != done) {
            markDone(defaults);
            return false;
        }
    }
    return true;
}

void FirstRun::markPending(HostPlatform::UserDefaults &defaults)
{
    defaults.setValue(QString::fromLatin1(pendingKey), true);
}

// Drops the pending mark as well, so the two keys do not both stay set.
void FirstRun::markDone(HostPlatform::UserDefaults &defaults)
{
    defaults.setValue(QString::fromLatin1(doneKey), true);
    defaults.remove(QString::fromLatin1(pendingKey));
}

FirstRunTile::FirstRunTile(const QString &id, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
    , m_id(id)
{
    setText(name);
    setAccessibleName(name);
    setObjectName(QStringLiteral("firstRun.favorite.") + id);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tile, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setMinimumWidth(10);
    // The grid decides the width; the height stays at what sizeHint() gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Selection is a flag of its own rather than the button's checked state, so a click does not light
// the tile by itself: the view may refuse it. sync() calls this on every tile after each change,
// and the early return spares the unchanged ones a repaint.
void FirstRunTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

QSize FirstRunTile::sizeHint() const
{
    // Top padding, icon, gap, name and bottom padding, 68 in all. paintEvent() places the icon and
    // the name with the same numbers, so change them together.
    return {140, 12 + 22 + 6 + 16 + 12};
}

void FirstRunTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.5 pen width, so that the outline falls wholly inside the widget and is not cut
    // at the edges.
    const QRectF bounds = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 10, 10);
    painter.fillPath(shape, m_selected ? CraftelColor::accent.withOpacity(0.08)
                                       : QColor(DesignSystem::craftelDynamic(0xF5F5F7, 0x2C2C2E)));
    if (m_selected) {
        painter.setPen(QPen(QColor(CraftelColor::accent), 1.5));
        painter.drawPath(shape);
    }
    const DesignSystem::LibraryIcon icon(DesignSystem::LibraryIcon::toolKey(m_id), 22, CraftelColor::accent, 1);
    const QColor ink = m_selected ? QColor(CraftelColor::accent) : QColor(CraftelColor::secondaryText);
    icon.paint(painter, QRectF((width() - 22) / 2.0, 12, 22, 22), ink);
    QFont font = this->font();
    // Turns 12.5 pixels into points, since setPixelSize() takes whole numbers only: at 96 dpi this
    // is 12.5 * 72 / 96 = 9.375 points. The max() keeps a zero dpi from dividing.
    font.setPointSizeF(12.5 * 72.0 / std::max(1, logicalDpiY()));
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor(CraftelColor::primaryText));
    painter.drawText(QRectF(0, 12 + 22 + 6, width(), 16), Qt::AlignCenter, text());
}

const QList<FirstRunView::Offer> &FirstRunView::offers()
{
    static const QList<Offer> list{
        {QStringLiteral("json"), QStringLiteral("JSON")}, {QStringLiteral("curl"), QStringLiteral("cURL")},
        {QStringLiteral("regex"), QStringLiteral("Regex")}, {QStringLiteral("jwt"), QStringLiteral("JWT")},
        {QStringLiteral("diff"), QStringLiteral("Diff")},   {QStringLiteral("sql"), QStringLiteral("SQL")},
    };
    return list;
}

FirstRunView::FirstRunView(HostPlatform::UserDefaults &defaults, std::function<void()> onTrySample,
                           std::function<void()> onSkip, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_onTrySample(std::move(onTrySample))
    , m_onSkip(std::move(onSkip))
    , m_steps(new QStackedLayout)
    , m_dots(new StepDots(m_step, this))
    , m_back(new QPushButton(QStringLiteral("Back"), this))
    , m_continue(new QPushButton(QStringLiteral("Continue"), this))
    , m_start(new QPushButton(QStringLiteral("Start"), this))
{
    setObjectName(QStringLiteral("firstRun"));
    setFixedSize(fixedSize);
    // Starts from the favorites the desktop model reports, so pressing Start without touching a
    // tile hands the same ids back.
    for (const auto &tool : DesktopWorkspace::DesktopModel::favoriteTools(defaults))
        m_favorites.append(tool.id);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(36, 36, 36, 24);
    root->setSpacing(14);

    auto *welcome = new QWidget(this);
    auto *welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->setSpacing(14);
    welcomeLayout->addStretch();
    auto *icon = new DesignSystem::CraftelsIconView(DesignSystem::CraftelsIcon{84}, welcome);
    welcomeLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = label(QStringLiteral("Welcome to ") + AppContracts::AppEdition::current().displayName(), 22,
                        QFont::Bold, welcome);
    title->setObjectName(QStringLiteral("firstRun.title"));
    welcomeLayout->addWidget(title);
    auto *tagline = label(HostPlatform::PlatformWords::welcomeTagline(), 13, QFont::Normal, welcome);
    tagline->setObjectName(QStringLiteral("firstRun.tagline"));
    QPalette taglinePalette = tagline->palette();
    taglinePalette.setColor(QPalette::WindowText, CraftelColor::secondaryText);
    tagline->setPalette(taglinePalette);
    welcomeLayout->addWidget(tagline);
    welcomeLayout->addStretch();
    m_steps->addWidget(welcome);

    auto *picker = new QWidget(this);
    auto *pickerLayout = new QVBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(14);
    pickerLayout->addStretch();
    pickerLayout->addWidget(label(QStringLiteral("Pick 3 favorites"), 20, QFont::Bold, picker));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (qsizetype index = 0; index < offers().size(); ++index) {
        auto *tile = new FirstRunTile(offers().at(index).id, offers().at(index).name, picker);
        connect(tile, &QAbstractButton::clicked, this, [this, id = tile->toolID()] { select(id); });
        // Fills rows of three: index 4, "diff", lands in row 1, column 1.
        grid->addWidget(tile, int(index / 3), int(index % 3));
        m_tiles.append(tile);
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    pickerLayout->addLayout(grid);
    // Says why a fourth tile does not light up.
    m_limitNote = label(QString(), 12, QFont::Normal, picker);
    m_limitNote->setObjectName(QStringLiteral("firstRun.limitNote"));
    m_limitNote->setForegroundRole(QPalette::PlaceholderText);
    m_limitNote->setAccessibleName(QString());
    // The hidden note keeps its place in the layout; otherwise the centred tiles would jump when
    // it appears.
    QSizePolicy kept = m_limitNote->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_limitNote->setSizePolicy(kept);
    m_limitNote->hide();
    pickerLayout->addWidget(m_limitNote);
    pickerLayout->addStretch();
    m_steps->addWidget(picker);
    // The stacked layout was made without a parent and gets its owner here.
    root->addLayout(m_steps, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 10, 0, 0);
    bottom->setSpacing(8);
    m_dots->setObjectName(QStringLiteral("firstRun.steps"));
    bottom->addWidget(m_dots, 0, Qt::AlignVCenter);
    bottom->addStretch();
    m_back->setObjectName(QStringLiteral("firstRun.back"));
    m_continue->setObjectName(QStringLiteral("firstRun.continue"));
    m_start->setObjectName(QStringLiteral("firstRun.start"));
    for (QPushButton *button : {m_back, m_continue, m_start}) {
        // Stops a dialog from making the focused button its default, so the choice made in sync()
        // stands.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    root->addLayout(bottom);

    connect(m_back, &QPushButton::clicked, this, &FirstRunView::back);
    connect(m_continue, &QPushButton::clicked, this, &FirstRunView::advance);
    connect(m_start, &QPushButton::clicked, this, &FirstRunView::advance);
    sync();
}

QString FirstRunView::stepLabel() const
{
    return QStringLiteral("Step %1 of 2").arg(m_step + 1);
}

// Removal is tested before the limit, so a full list can still be reduced. With json, curl and
// regex picked, "diff" finds size 3 > 2, shows the note and changes nothing; "regex" is found,
// removed, and the note goes away.
void FirstRunView::select(const QString &id)
{
    if (const qsizetype at = m_favorites.indexOf(id); at >= 0) {
        m_favorites.removeAt(at);
    } else if (m_favorites.size() > maximumFavorites - 1) {
        m_limitNote->setText(limitNote());
        m_limitNote->show();
        return;
    } else {
        m_favorites.append(id);
    }
    m_limitNote->hide();
    sync();
}

QString FirstRunView::limitNote()
{
    return QStringLiteral("Three favorites at most: remove one first.");
}

void FirstRunView::back()
{
    if (m_step > 0) {
        --m_step;
        sync();
    }
}

// Moves from step 0 to step 1, and on step 1 finishes. The favorites are stored before the
// callback runs, so nothing here depends on the view after it.
void FirstRunView::advance()
{
    if (m_step < 1) {
        ++m_step;
        sync();
        return;
    }
    DesktopWorkspace::DesktopModel::setFavoriteTools(m_favorites, m_defaults);
    skip();
}

// Leaves without storing the picks made so far. Calling an empty std::function would throw, hence
// the test.
void FirstRunView::skip()
{
    if (m_onSkip)
        m_onSkip();
}

void FirstRunView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        skip();
        return;
    }
    // Enter on the numeric pad carries KeypadModifier, which is masked out so that it works like
    // Return. With Ctrl or Shift held a modifier remains, and the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        advance();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FirstRunView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(CraftelColor::surface));
}

// Derives the whole display from m_step and m_favorites and may be called at any time. Step 0
// shows only Continue; step 1 shows Back and Start. The default button moves along with the
// visible one.
void FirstRunView::sync()
{
    m_steps->setCurrentIndex(m_step);
    m_back->setVisible(m_step > 0);
    m_continue->setVisible(m_step < 1);
    m_start->setVisible(m_step >= 1);
    m_continue->setDefault(m_step < 1);
    m_start->setDefault(m_step >= 1);
    m_dots->setAccessibleName(stepLabel());
    m_dots->update();
    for (FirstRunTile *tile : std::as_const(m_tiles))
        tile->setSelected(m_favorites.contains(tile->toolID()));
}

} // namespace WorkspaceFeature
