/*
 * Draws the left column and ties it to the shared tool state, which holds the search text, the
 * selection and the loaded document. Typing goes from the search box to the state, and a search
 * changed elsewhere comes back through the state's signal. A click on the top row clears the
 * selection and leaves the detail pane to react. That row's title and icon are read from the state
 * again when its document or folder changes.
 */
#include "OpenAPIFeature/Tool/OpenAPISidebar.h"

#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPINavigatorList.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// A whole-frame clickable row; plain, so it paints nothing of its own.
class PlainButton : public QWidget
{
public:
    PlainButton(std::function<void()> action, QWidget *parent)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this widget the one that receives the release; QWidget's own
    // handler ignores the press and would let it go on to the parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the row cancels the click, as the pointer can leave the row with the
        // button still held.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    std::function<void()> m_action;
};

} // namespace

OpenAPISidebar::OpenAPISidebar(OpenAPIToolState &state, DesignSystem::CraftelDynamicColor accent, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *column = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the hairline that paintEvent() draws inside
    // the edge.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(12, 12, 12, 12);
    topLayout->setSpacing(12);

    // With both selections empty, the detail pane falls back to the folder overview, the document
    // overview or the import target, whichever fits the state.
    m_overview = new PlainButton([this] {
        m_state.setSelectedID(QString());
        m_state.setSelectedFileID(QString());
    }, top);
    m_overview->setObjectName(u"openapi.overview"_qs);
    m_overview->setAccessibleName(tr("Overview"));
    auto *overviewLayout = new QHBoxLayout(m_overview);
    overviewLayout->setContentsMargins(0, 0, 0, 0);
    overviewLayout->setSpacing(8);
    m_overviewIcon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"book.closed"_qs), m_overview);
    m_overviewIcon->setForeground(accent);
    overviewLayout->addWidget(m_overviewIcon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_overviewTitle = new QLabel(m_overview);
    m_overviewTitle->setTextFormat(Qt::PlainText);
    m_overviewTitle->setWordWrap(true);
    m_overviewTitle->setFont(CraftelFont::system(13, QFont::DemiBold));
    // Room for two wrapped lines: a line spacing of 16 gives a limit of 16 * 2 + 2 = 34.
    m_overviewTitle->setMaximumHeight(QFontMetrics(m_overviewTitle->font()).lineSpacing() * 2 + 2);
    auto *caption = new QLabel(tr("Overview"), m_overview);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(CraftelFont::system(11));
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, CraftelColor::mutedText);
    caption->setPalette(captionPalette);
    texts->addWidget(m_overviewTitle);
    texts->addWidget(caption);
    overviewLayout->addLayout(texts, 1);
    topLayout->addWidget(m_overview);

    auto *searchBox = new OpenAPIFill(CraftelColor::surfaceSubtle, 8, top);
    auto *searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(9, 9, 9, 9);
    searchLayout->setSpacing(7);
    auto *magnifier = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(u"magnifyingglass"_qs), searchBox);
    magnifier->setForeground(CraftelColor::mutedText);
    searchLayout->addWidget(magnifier);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(u"openapi.search"_qs);
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search endpoints…"));
    m_search->setFont(CraftelFont::system(12));
    m_search->setStyleSheet(u"QLineEdit { background: transparent; }"_qs);
    m_search->setText(m_state.search());
    searchLayout->addWidget(m_search, 1);
    topLayout->addWidget(searchBox);
    column->addWidget(top);
    column->addWidget(new OpenAPIDivider(this));

    m_list = new OpenAPINavigatorList(m_state, accent, this);
    column->addWidget(m_list, 1);

    // textEdited reports typing but not setText(), so the write-back below doesn't send the text
    // to the state a second time.
    connect(m_search, &QLineEdit::textEdited, &m_state, &OpenAPIToolState::setSearch);
    connect(&m_state, &OpenAPIToolState::searchChanged, this, [this] {
        // After typing, both texts already match; skipping setText() then leaves the cursor where
        // the user has it.
        if (m_search->text() != m_state.search())
            m_search->setText(m_state.search());
    });
    connect(&m_state, &OpenAPIToolState::loadedChanged, this, &OpenAPISidebar::updateOverview);
    connect(&m_state, &OpenAPIToolState::folderChanged, this, &OpenAPISidebar::updateOverview);
    // The signals report later changes only, so a state that already holds a document needs this
    // first fill, once the title and icon exist.
    updateOverview();
}

QString OpenAPISidebar::overviewTitle() const
{
    return m_overviewTitle->text();
}

void OpenAPISidebar::updateOverview()
{
    // A folder wins over a single document, and the fixed name stands in while neither is there.
    const QString title = m_state.folder() ? m_state.folder()->name
                          : m_state.loaded() ? m_state.loaded()->title
                                             : tr("API Explorer");
    m_overviewTitle->setText(title);
    DesignSystem::LibraryIcon icon(m_state.folder() ? u"folder"_qs : u"book.closed"_qs);
    m_overviewIcon->setIcon(icon);
}

void OpenAPISidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOpenAPIPanel(painter, rect());
}

} // namespace OpenAPIFeature
