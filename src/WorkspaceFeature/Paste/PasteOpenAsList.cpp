/*
 * Lists the ways to open the pasted content, one row per candidate kind, and rebuilds the whole
 * list on refresh(). Hovering a row stores its index as the session's match selection, and a left
 * click commits that index on the card. A row's highlight is fixed when it is built, so a new
 * selection shows after the next refresh(). The card's scene option adds a hairline and a heading
 * above the rows and also affects which candidates are offered.
 */
#include "WorkspaceFeature/Paste/PasteOpenAsList.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// One "Open as" row in the Quick Paste look: icon, title and, on the first row, the summary.
class OpenAsRow : public QWidget
{
public:
    OpenAsRow(int index, bool highlighted, std::function<void()> onHover, std::function<void()> onPress,
              QWidget *parent)
        : QWidget(parent)
        , m_highlighted(highlighted)
        , m_onHover(std::move(onHover))
        , m_onPress(std::move(onPress))
    {
        Q_UNUSED(index);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_highlighted)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accentSoft));
        painter.drawRoundedRect(rect().adjusted(0, 1, 0, -1), 8, 8);
    }
    void enterEvent(QEnterEvent *) override { m_onHover(); }
    // Acts on release and checks the position, so a press that is dragged off the row and let go
    // outside does nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onPress();
    }

private:
    bool m_highlighted;
    std::function<void()> m_onHover;
    std::function<void()> m_onPress;
};

} // namespace

PasteOpenAsList::PasteOpenAsList(PasteCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(u"home.minimal.openAsList"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
}

// Clears the old rows first, so without a report the list is left empty.
void PasteOpenAsList::refresh()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        // Deferred, because a refresh may be set off by a row's own hover or press handler, which
        // must be able to return before the row is destroyed.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    PasteSession &session = m_card.session();
    if (!session.report())
        return;
    const PasteReport &report = *session.report();
    const bool scene = m_card.options().showsScene;
    const int margin = scene ? 5 : 6;
    m_layout->setContentsMargins(margin, 0, margin, margin);
    const bool valid = PasteCardPresentation::isValidReport(report);
    if (scene) {
        auto *hairline = new QWidget(this);
        hairline->setFixedHeight(1);
        // A plain widget does not paint its palette's window colour unless this is set, and the
        // line would be invisible.
        hairline->setAutoFillBackground(true);
        QPalette palette = hairline->palette();
        palette.setColor(QPalette::Window, CraftelColor::hairline);
        hairline->setPalette(palette);
        m_layout->addWidget(hairline);
        auto *heading = new QLabel(valid ? u"Detected"_s : u"Open with"_s, this);
        heading->setObjectName(u"home.minimal.openAsHeading"_s);
        heading->setFont(CraftelFont::sectionLabel());
        heading->setForegroundRole(QPalette::PlaceholderText);
        heading->setContentsMargins(10, 8, 10, 4);
        m_layout->addWidget(heading);
    }

    const QList<std::optional<PasteKind>> candidates = PasteCardPresentation::openAsCandidates(session, report, scene);
    // The stored selection may come from a longer list: with 3 candidates, a selection of 5
    // becomes 2. With no candidates it becomes -1 and the loop below does not run.
    const int selected = std::min(session.matchSelection(), int(candidates.size()) - 1);
    for (int i = 0; i < candidates.size(); ++i) {
        const std::optional<PasteKind> &kind = candidates.at(i);
        // Both callbacks pass the row's position in the candidates, so the session and the card
        // must count the candidates in this same order.
        auto *row = new OpenAsRow(
            i, i == selected, [&session, i] { session.setMatchSelection(i); },
            [this, i] { m_card.commit(i); }, this);
        // The first row has a fixed name whatever its kind. Later rows are named after their kind,
        // and a candidate without a kind ends in "auto".
        row->setObjectName(i == 0 ? u"home.minimal.openMatch"_s
                                  : u"home.minimal.open."_s + (kind ? PasteKinds::rawValue(*kind) : u"auto"_s));
        const QString title = PasteCardPresentation::openAsTitle(kind, report);
        // The wording "Open as" is kept for the first row of a valid report. The visible title
        // below is taken from this accessible name, so the two cannot differ.
        row->setAccessibleName(i == 0 && valid ? u"Open as "_s + title : title);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(10);
        auto *icon = new LibraryIconView(LibraryIcon(kind ? PasteKinds::iconName(*kind) : u"questionmark"_s, 18), row);
        // The icon is drawn at 18 in a box of 20, which lines up the titles of all rows whatever
        // the icon's own width.
        icon->setFixedSize(20, 20);
        layout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *titleLabel = new QLabel(row->accessibleName(), row);
        titleLabel->setFont(CraftelFont::system(14, i == 0 ? QFont::DemiBold : QFont::Medium));
        texts->addWidget(titleLabel);
        if (i == 0 && !report.summary.isEmpty()) {
            auto *detail = new QLabel(row);
            detail->setFont(CraftelFont::system(12));
            detail->setForegroundRole(QPalette::PlaceholderText);
            // A label does not shorten its text by itself, so the summary is cut here to 520
            // pixels, measured with the font set just above.
            detail->setText(detail->fontMetrics().elidedText(report.summary, Qt::ElideRight, 520));
            texts->addWidget(detail);
        }
        layout->addLayout(texts, 1);
        m_layout->addWidget(row);
    }
}

} // namespace WorkspaceFeature
