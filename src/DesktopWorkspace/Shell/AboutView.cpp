#include "DesktopWorkspace/Shell/AboutView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelsIcon.h"
#include "Engines/Contracts/AppEdition.h"
#include "ScreenKit/QelPaneState.h"
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

namespace {

// A rounded group of rows separated by rules.
class AboutGroup : public QWidget
{
public:
    explicit AboutGroup(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }

    // Puts a one-pixel spacer before every row but the first, so three rows make five layout
    // items: row, rule, row, rule, row. The spacer paints nothing itself; its object name is how
    // paintEvent finds where to draw, so the two strings must stay the same.
    void add(QWidget *row)
    {
        if (m_layout->count() > 0) {
            auto *rule = new QWidget(this);
            rule->setFixedHeight(1);
            rule->setObjectName(QStringLiteral("about.rule"));
            m_layout->addWidget(rule);
        }
        // Callers may pass a row that has no parent yet. From here the group owns it, and
        // AboutContent::links() relies on rows being direct children.
        row->setParent(this);
        m_layout->addWidget(row);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, QColor(CraftelColor::groupFill));
        painter.setPen(QColor(CraftelColor::hairline));
        // Drawn by the group so that the lines lie on its rounded fill and stop 12 pixels short of
        // both sides. The half-pixel offset centres the one-pixel pen in the spacer: with y at 40
        // the line runs at 40.5 and covers just that row.
        for (int index = 0; index < m_layout->count(); ++index) {
            QWidget *widget = m_layout->itemAt(index)->widget();
            if (widget && widget->objectName() == u"about.rule")
                painter.drawLine(QPointF(12, widget->y() + 0.5), QPointF(width() - 12, widget->y() + 0.5));
        }
    }

private:
    QVBoxLayout *m_layout;
};

// Makes a centred label owned by the parent. The colour is set on a copy of the label's own
// palette, so its other roles stay as they were.
QLabel *text(const QString &value, qreal pixelSize, bool bold, const DesignSystem::CraftelDynamicColor &colour,
             QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    QFont font = label->font();
    // Sizes are given in pixels but set in points, using the label's own resolution: 18 pixels at
    // 96 dpi become 13.5 points, at 72 dpi 18 points. The lower bound of 1 keeps a reported
    // resolution of zero from dividing by zero.
    font.setPointSizeF(pixelSize * 72.0 / std::max(1, label->logicalDpiY()));
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

QString aboutVersionText(const HostPlatform::AppProperties &properties)
{
    QString version = QStringLiteral("Version ") + properties.string(u"CFBundleShortVersionString").value_or(QStringLiteral("—"));
    if (const std::optional<QString> build = properties.string(u"CFBundleVersion"))
        version += QStringLiteral(" (") + *build + u')';
    return version;
}

QString aboutVersionText()
{
    return aboutVersionText(HostPlatform::AppProperties::main());
}

std::optional<QString> aboutCopyrightText(const HostPlatform::AppProperties &properties)
{
    std::optional<QString> copyright = properties.string(u"NSHumanReadableCopyright");
    if (copyright) {
        copyright->replace(QStringLiteral("Copyright "), QStringLiteral("© "));
        // "Copyright © 2026" would otherwise show the sign twice.
        copyright->replace(QStringLiteral("© © "), QStringLiteral("© "));
    }
    return copyright;
}

std::optional<QString> aboutCopyrightText()
{
    return aboutCopyrightText(HostPlatform::AppProperties::main());
}

bool editorWrapSetting()
{
    return QelPaneState::storedWrapSetting();
}

bool editorWrapSetting(const HostPlatform::UserDefaults &defaults)
{
    return QelPaneState::storedWrapSetting(defaults);
}

// The title is kept as the button's text and painted by paintEvent. An empty action is accepted; a
// click then does nothing.
AboutLink::AboutLink(const QString &title, const QString &detail, bool accentDetail, bool showsChevron,
                     std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_detail(detail)
    , m_accentDetail(accentDetail)
    , m_chevron(showsChevron)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize AboutLink::sizeHint() const
{
    // The fixed vertical policy makes 40 the row's real height, while 320 is only a preferred
    // width because the row expands sideways.
    return {320, 40};
}

void AboutLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse())
        painter.fillRect(rect().adjusted(1, 0, -1, 0), QColor(CraftelColor::hoverFill));
    const QRectF bounds = QRectF(rect()).adjusted(14, 0, -14, 0);
    painter.setPen(QColor(CraftelColor::secondaryText));
    painter.drawText(bounds, Qt::AlignVCenter | Qt::AlignLeft, text());
    // Marks where the detail text has to end. In a row 320 wide the bounds run from 14 to 306; the
    // chevron takes 301 to 306, and the edge then moves to 292 so the detail stays clear of it.
    // Without a chevron the detail reaches 306.
    qreal right = bounds.right();
    if (m_chevron) {
        painter.setPen(QPen(QColor(CraftelColor::captionText), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal cy = bounds.center().y();
        painter.drawPolyline(QPolygonF({QPointF(right - 5, cy - 4.5), QPointF(right, cy), QPointF(right - 5, cy + 4.5)}));
        right -= 14;
    }
    if (!m_detail.isEmpty()) {
        painter.setPen(m_accentDetail ? QColor(CraftelColor::accent) : QColor(CraftelColor::captionText));
        painter.drawText(QRectF(bounds.left(), 0, right - bounds.left(), height()), Qt::AlignVCenter | Qt::AlignRight,
                         m_detail);
    }
}

// An empty openURL is replaced by the desktop's handler, so open() can call m_openURL without
// testing it.
AboutContent::AboutContent(Action onPrivacy, Action onHelp, UpdateSettings updateSettings, OpenURL openURL,
                           QWidget *parent)
    : QWidget(parent)
    , m_openURL(openURL ? std::move(openURL) : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("workspace.about"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, 6, 0, 18);
    header->setSpacing(6);
    header->addWidget(new DesignSystem::CraftelsIconView(DesignSystem::CraftelsIcon{72}, this), 0, Qt::AlignHCenter);
    auto *name = text(QStringLiteral("Quillbox"), 18, true, CraftelColor::primaryText, this);
    name->setContentsMargins(0, 6, 0, 0);
    header->addWidget(name);
    auto *version = text(aboutVersionText(), 12, false, CraftelColor::captionText, this);
    version->setObjectName(QStringLiteral("about.version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(version);
    root->addLayout(header);

    auto *body = new QVBoxLayout;
    body->setSpacing(14);
    // Both the callback and the widget it returns may be absent. In either case no empty group is
    // drawn and updateGroup() stays null.
    if (updateSettings) {
        if (QWidget *rows = updateSettings(this)) {
            auto *group = new AboutGroup(this);
            group->setObjectName(QStringLiteral("about.updates"));
            group->add(rows);
            m_updateGroup = group;
            body->addWidget(group);
        }
    }
    auto *links = new AboutGroup(this);
    links->setObjectName(QStringLiteral("about.links"));
    const AppEdition edition;
    // The address is captured by value because the edition object is local to this constructor.
    // Capturing this is fine, since the link is a descendant of this widget and goes with it.
    links->add(new AboutLink(QStringLiteral("Support"), QStringLiteral("Contact us"), true, false,
                             [this, url = edition.contactURL()] { open(url); }));
    // The privacy and help rows appear only when there is an action behind them, so the number of
    // links varies between three and five.
    if (onPrivacy)
        links->add(new AboutLink(QStringLiteral("Privacy"), HostPlatform::PlatformWords::privacyDetail(), false, true,
                                 onPrivacy));
    if (onHelp)
        links->add(new AboutLink(QStringLiteral("Help"), QString(), false, true, onHelp));
    links->add(new AboutLink(QStringLiteral("Privacy Policy"), QString(), false, true,
                             [this, url = edition.privacyURL()] { open(url); }));
    links->add(new AboutLink(QStringLiteral("Terms of Use"), QString(), false, true,
                             [this, url = edition.termsURL()] { open(url); }));
    m_linkGroup = links;
    body->addWidget(links);
    m_notice = text(QString(), 11.5, false, CraftelColor::captionText, this);
    m_notice->setObjectName(QStringLiteral("about.notice"));
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();
    body->addWidget(m_notice);
    if (const std::optional<QString> copyright = aboutCopyrightText()) {
        auto *line = text(*copyright, 11.5, false, CraftelColor::inactiveText, this);
        line->setObjectName(QStringLiteral("about.copyright"));
        line->setWordWrap(true);
        body->addWidget(line);
    }
    root->addLayout(body);
}

// A success also clears the notice left by an earlier failure. A failure overwrites whatever the
// clipboard held, and does so before the notice claims it.
void AboutContent::open(const QUrl &url)
{
    if (m_openURL(url)) {
        m_notice->hide();
        return;
    }
    QGuiApplication::clipboard()->setText(url.toString());
    m_notice->setText(QStringLiteral("No web browser could open %1. The address is on the clipboard.").arg(url.toString()));
    m_notice->show();
}

// Depends on AboutGroup::add having made the group the parent. The rule spacers are direct
// children too, but the type filter leaves them out.
QList<AboutLink *> AboutContent::links() const
{
    return m_linkGroup->findChildren<AboutLink *>(Qt::FindDirectChildrenOnly);
}

// The content starts without a parent: adding it to the page's layout gives it one, and setWidget
// then hands the page to the scroll area.
AboutView::AboutView(AboutContent::Action onPrivacy, AboutContent::Action onHelp, QWidget *parent)
    : QScrollArea(parent)
    , m_content(new AboutContent(std::move(onPrivacy), std::move(onHelp)))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto *page = new QWidget;
    // A plain widget paints its palette's window colour only when it fills its own background.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, CraftelColor::pageBackground);
    page->setPalette(palette);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(24, 24 + 36, 24, 24);
    // Only the content has a stretch factor, so it takes the width first, up to its limit, and the
    // two side stretches share the rest. A page 800 wide leaves 752 inside the margins: 480 for
    // the content and 136 on each side.
    m_content->setMaximumWidth(480);
    layout->addStretch();
    layout->addWidget(m_content, 1, Qt::AlignTop);
    layout->addStretch();
    setWidget(page);
}

} // namespace DesktopWorkspace
