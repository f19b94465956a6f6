#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteSearch.h"
#include "Engines/Paste/SQLVisualStatement.h"
#include "WorkspaceFeature/Paste/PasteSectionViews.h"

#include "DesignSystem/CraftelDynamicColor.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace WorkspaceFeature {

// The colour of a statement kind under either appearance: blue reads, green adds, orange
// changes, red removes, purple changes the schema, anything else is ink at 70%.
DesignSystem::CraftelDynamicColor sqlActionColor(const QString &action);

// The statements of an SQL report as cards: the statement kind in its colour, the target,
// a warning for statements that change or remove data wholesale, a copy button and the
// statement's main block, narrowed by the card's search text. Holds no state of its own:
// every card is rebuilt from the fields when one changes. Cards are made as they scroll
// into view, so a dump of thousands of statements opens at once.
class SQLVisualView : public PasteSQLStatements
{
    Q_OBJECT

public:
    explicit SQLVisualView(QWidget *parent = nullptr);

    void setReport(const PasteReport &report) override;
    void setQuery(const QString &query) override;
    // The card's current search match; the block it lies in marks it.
    void setCurrent(const std::optional<PasteSearch::Match> &current) override;
    void setMaxHeight(int maxHeight) override;
    void setShowsAll(bool showsAll) override;
    void setWraps(bool wraps) override;

    const PasteReport &report() const { return m_report; }
    // The ids of the statements the search leaves visible, in order.
    QList<int> visibleStatementIds() const;

    QSize sizeHint() const override;

private:
    void rebuild();
    void buildMoreCards();
    QWidget *statementCard(const SQLVisualStatement &statement);
    QWidget *sectionBlock(const PasteSection &section, QWidget *parent);
    void fitHeight();

    PasteReport m_report;
    QString m_query;
    std::optional<PasteSearch::Match> m_current;
    int m_maxHeight = 600;
    bool m_showsAll = false;
    bool m_wraps = true;

    QList<SQLVisualStatement> m_statements;
    QList<int> m_visible;  // indexes into m_statements
    qsizetype m_built = 0; // visible statements that have their card
    QWidget *m_content = nullptr;
    QVBoxLayout *m_stack = nullptr;
    QWidget *m_tail = nullptr; // the no-match line, kept after the cards
};

} // namespace WorkspaceFeature
