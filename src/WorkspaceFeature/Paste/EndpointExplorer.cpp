/*
 * Shows a searchable list of endpoints with a match count, a message for no matches and a link
 * that switches between the short and the full list. The searchable texts are prepared once from
 * the endpoints in the constructor. After that, each edit of the field and each click on the link
 * ends in refresh(), which asks EndpointExplorerModel for a listing and hands its parts to the
 * widgets. The query lives in the field itself and the show-all choice in one flag, so refresh()
 * can be run at any time once the widgets exist.
 */
#include "WorkspaceFeature/Paste/EndpointExplorer.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIconView.h"
#include "WorkspaceFeature/Paste/EndpointRowList.h"
#include "WorkspaceFeature/Paste/Controls/PastePanelFill.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::LibraryButton;
using DesignSystem::LibraryIcon;
using DesignSystem::LibraryIconView;

// A title in the accent colour that acts as a button.
class EndpointLinkButton : public QAbstractButton
{
public:
    explicit EndpointLinkButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(CraftelFont::system(12, QFont::Medium));
        // The 20 covers the inset of 10 on either side that paintEvent() leaves around the text.
        // Both use the same font, so a change to one needs the other.
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 20, int(std::ceil(metrics.height())) + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(CraftelFont::system(12, QFont::Medium));
        painter.setPen(CraftelColor::accent.resolve());
        painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

namespace {

// The search bar's panel: the card's fill and an ink border inside its edge.
class SearchBarPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF outer(rect());
        // The fill goes first, since it would cover the inner half of the border if painted later.
        PastePanelFill::paint(painter, outer, 9, this);
        painter.setPen(QPen(pasteInk.withOpacity(0.12), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
    }
};

} // namespace

EndpointExplorer::EndpointExplorer(const QList<PasteAPIEndpoint> &endpoints, const std::optional<QString> &server,
                                   QWidget *parent)
    : QWidget(parent)
    , m_endpoints(endpoints)
    , m_searchTexts(EndpointExplorerModel::searchTexts(endpoints))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // searchBar() also creates the field, the clear button and the count label that refresh()
    // uses.
    layout->addWidget(searchBar());

    m_noMatch = new QLabel(this);
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setFont(CraftelFont::system(12));
    m_noMatch->setContentsMargins(10, 8, 10, 8);
    paintTextWith(m_noMatch, pasteInk, 0.55);
    layout->addWidget(m_noMatch);

    m_rows = new EndpointRowList(m_endpoints, server, this);
    layout->addWidget(m_rows);

    m_toggle = new EndpointLinkButton(this);
    // The flag is read at the moment of the click, so the same link opens and closes the full
    // list.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setShowAll(!m_showAll); });
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    // Has to come last: refresh() uses the row list, the message and the link without checking
    // them for null.
    refresh();
}

QWidget *EndpointExplorer::searchBar()
{
    auto *bar = new SearchBarPanel(this);
    bar->setFixedHeight(34);
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(8);
    auto *glass = new LibraryIconView(LibraryIcon(u"magnifyingglass"_s, 12), bar);
    glass->setForeground(DesignSystem::craftelOverlay(0.55f, 0.55f)); // the card's ink at 0.55
    line->addWidget(glass);

    m_field = new QLineEdit(bar);
    m_field->setFrame(false);
    m_field->setFont(CraftelFont::monospaced(12.5));
    m_field->setPlaceholderText(u"Search endpoints \u2014 method, path, tag, operationId"_s);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(u"QLineEdit { background: transparent; }"_s);
    // refresh() takes no argument and reads the field itself, so the text carried by the signal is
    // dropped. The row list does not exist yet at this point, so the field must not be edited
    // before the constructor has finished.
    connect(m_field, &QLineEdit::textChanged, this, &EndpointExplorer::refresh);
    line->addWidget(m_field, 1);

    // Emptying the field sends textChanged, so the list refreshes and this button hides without
    // further calls.
    m_clear = new LibraryButton(u"Clear filter"_s, u"xmark.circle.fill"_s, [this] { m_field->clear(); }, bar);
    m_clear->setForeground(DesignSystem::craftelOverlay(0.5f, 0.5f));
    line->addWidget(m_clear);

    m_count = new QLabel(bar);
    m_count->setFont(CraftelFont::monospaced(11));
    paintTextWith(m_count, pasteInk, 0.5);
    line->addWidget(m_count);
    return bar;
}

void EndpointExplorer::setQuery(const QString &query)
{
    // The refresh comes through textChanged. Setting the text that is already there sends no
    // signal and leaves the list as it is.
    m_field->setText(query);
}

QString EndpointExplorer::query() const
{
    return m_field->text();
}

void EndpointExplorer::setShowAll(bool showAll)
{
    // The choice is kept apart from the query, so it is still in force after a search has been
    // typed and cleared.
    m_showAll = showAll;
    refresh();
}

QWidget *EndpointExplorer::toggleButton() const
{
    // Defined here because the header merely declares the button's class, and the conversion to
    // QWidget needs its full definition.
    return m_toggle;
}

QString EndpointExplorer::toggleTitle() const
{
    // isHidden() tells whether the link itself was hidden, so the title is right even before the
    // window is on screen, when isVisible() would be false.
    return m_toggle->isHidden() ? QString() : m_toggle->text();
}

void EndpointExplorer::refresh()
{
    const QString query = m_field->text();
    const auto listing = EndpointExplorerModel::listing(m_searchTexts, query, m_showAll);
    m_clear->setVisible(!query.isEmpty());
    m_count->setText(listing.count);
    m_noMatch->setVisible(listing.noMatchText.has_value());
    m_noMatch->setText(listing.noMatchText.value_or(QString()));
    // The list gets the whole match result along with the number of rows to display. With 75
    // endpoints, no query and the short list, that is 75 positions and a count of 60.
    m_rows->setRows(listing.filtered, listing.shownCount);
    // A hidden widget also gives up its spacing in the layout, so no empty strip stays below the
    // message.
    m_rows->setVisible(listing.shownCount > 0);
    m_toggle->setVisible(listing.toggleTitle.has_value());
    m_toggle->setText(listing.toggleTitle.value_or(QString()));
    // The size hint is computed from the title, so the layout has to ask for it again after a
    // change.
    m_toggle->updateGeometry();
}

} // namespace WorkspaceFeature
