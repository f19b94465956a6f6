/*
 * Turns the model's latest XPath output into widgets: an error row or a column of match cards,
 * above buttons for the sample queries. The model's change signal runs refresh(), which compares
 * the output with the copies kept here and, only when they differ, rebuilds the cards and hands
 * the count to the pane state found around the panel. A clicked sample travels the other way,
 * leaving its query in that pane state. No query is evaluated here.
 */
#include "DesktopWorkspace/Tools/Formatter/QelXPathPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// One match: its path over its markup, on the accent wash.
class MatchCard : public QWidget
{
public:
    explicit MatchCard(const QelJSONModel::XPathMatch &match)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(4);
        auto *path = new QLabel(match.path);
        path->setObjectName(QStringLiteral("xml.xpath.path"));
        path->setFont(DesignSystem::CraftelFont::monospaced(12));
        path->setStyleSheet(qelColourStyle(Qel::mutedText));
        auto *xml = new QLabel(QelXPathPanel::markupHTML(match.xml));
        xml->setObjectName(QStringLiteral("xml.xpath.xml"));
        // markupHTML() has already escaped the match's own tags, so they show as text and only the
        // added colour spans act as formatting.
        xml->setTextFormat(Qt::RichText);
        xml->setFont(DesignSystem::CraftelFont::monospaced(12.5));
        xml->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(path);
        layout->addWidget(xml);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the 0.5 pen width comes off each edge, so the whole border falls inside the
        // widget and is not clipped.
        const QRectF rect = QRectF(this->rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QColor fill = Qel::accentValue;
        fill.setAlphaF(0.06f);
        QColor border = Qel::accentValue;
        border.setAlphaF(0.25f);
        painter.setBrush(fill);
        painter.setPen(QPen(border, 0.5));
        painter.drawRoundedRect(rect, 8, 8);
    }
};

// A sample query: an arrow pointing up and left, then the query in the accent colour.
class SampleButton : public QAbstractButton
{
public:
    explicit SampleButton(const QString &query)
    {
        setText(query);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(22);
        setFont(DesignSystem::CraftelFont::monospaced(12));
        setObjectName(QStringLiteral("xml.xpath.sample"));
    }

    QSize sizeHint() const override
    {
        // The 13 and 8 are the icon and the gap that paintEvent() uses, so the text starts at 21.
        // The 2 spare pixels cover the cut to int: text 100.6 wide gives 123, which leaves 102 for
        // it.
        return {int(13 + 8 + QFontMetricsF(font()).horizontalAdvance(text()) + 2), 22};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        // The origin moves to the icon's centre (half of 13, half of the height 22), so the right
        // arrow turns in place. The restore below keeps the text from turning too.
        painter.translate(6.5, 11);
        painter.rotate(-135);
        DesignSystem::LibraryIcon(QStringLiteral("arrow-right"), 13).paint(painter, QRectF(-6.5, -6.5, 13, 13),
                                                                          QColor(Qel::mutedText));
        painter.restore();
        painter.setPen(QColor(Qel::accentValue));
        painter.drawText(QRectF(21, 0, width() - 21, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

QelXPathPanel::QelXPathPanel(QelJSONModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("xml.xpath"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // Results sit in a widget of their own so that rebuild() can hide them as a whole; a hidden
    // widget takes neither room nor spacing in the column.
    auto *results = new QWidget;
    m_results = new QVBoxLayout(results);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(8);
    column->addWidget(results);
    auto *heading = new QLabel(QStringLiteral("Examples"));
    heading->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    heading->setStyleSheet(qelColourStyle(Qel::mutedText));
    m_heading = heading;
    column->addWidget(heading);
    for (const QString &query : QelFormatterScreen::xpathSamples()) {
        auto *button = new SampleButton(query);
        // The query is captured by value because the loop's reference is gone by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, query] { pickSample(query); });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    connect(&m_model, &QelModel::changed, this, &QelXPathPanel::refresh);
    refresh();
}

QString QelXPathPanel::markupHTML(const QString &xml)
{
    // Lines past the sixth are dropped without a mark. Each remaining line is tokenised on its
    // own, so no state carries over from the line before.
    QStringList lines = xml.split(u'\n');
    if (lines.size() > 6)
        lines.resize(6);
    QString html;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0)
            html += QStringLiteral("<br>");
        for (const QelToken &token : QelFormatterSyntax::tokens(lines[index], QelFormatterSyntax::Language::xml)) {
            // Escaping has to come first, or the ampersand of each inserted non-breaking space
            // would be escaped as well. Those spaces keep the indentation, which rich text would
            // otherwise collapse.
            QString escaped = token.text.toHtmlEscaped();
            escaped.replace(u' ', QStringLiteral("&nbsp;"));
            // Both arguments go in with one call, so a literal %1 inside the match is not taken
            // for a placeholder.
            html += QStringLiteral("<span style=\"color:%1\">%2</span>")
                        .arg(QColor(toneColor(token.color)).name(QColor::HexArgb), escaped);
        }
    }
    return html;
}

QelPaneState *QelXPathPanel::pane() const
{
    return QelEnvironment::find<QelPaneStateKey>(this);
}

// The panel may have had no pane state around it when the constructor ran refresh(), so the count
// is reported again once it is shown.
void QelXPathPanel::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    reportCount();
}

// An error counts as 0 matches. Without a pane state nothing is reported.
void QelXPathPanel::reportCount()
{
    // An unchanged count notifies no one.
    if (QelPaneState *state = pane())
        state->setFindCount(m_errorText ? 0 : int(m_matches.size()));
}

void QelXPathPanel::pickSample(const QString &query)
{
    if (QelPaneState *state = pane())
        state->setFindQuery(query);
}

void QelXPathPanel::refresh()
{
    const QelJSONModel::Output &output = m_model.output();
    // The model signals for other changes too, and skipping equal output keeps the cards, with any
    // text selected in them. m_built lets the first call through even when the output is empty and
    // equals the initial members.
    if (m_built && output.xpathMatches == m_matches && output.xpathError == m_errorText)
        return;
    m_matches = output.xpathMatches;
    m_errorText = output.xpathError;
    rebuild();
    reportCount();
}

void QelXPathPanel::rebuild()
{
    m_built = true;
    // Deleting a widget also takes it out of its layout, so the old row and cards need no separate
    // removal.
    delete m_error;
    m_error = nullptr;
    qDeleteAll(m_cards);
    m_cards.clear();
    if (m_errorText) {
        m_error = inlineErrorRow(m_errorText);
        m_results->addWidget(m_error);
    } else {
        for (const QelJSONModel::XPathMatch &match : m_matches) {
            auto *card = new MatchCard(match);
            m_results->addWidget(card);
            m_cards.append(card);
        }
    }
    // The 12 pixels set the heading apart from the results; with none above it, the heading starts
    // at the top.
    m_heading->setContentsMargins(0, m_error || !m_cards.isEmpty() ? 12 : 0, 0, 0);
    m_results->parentWidget()->setVisible(m_error || !m_cards.isEmpty());
}

} // namespace DesktopWorkspace
