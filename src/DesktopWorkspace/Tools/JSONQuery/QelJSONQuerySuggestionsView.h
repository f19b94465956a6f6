#pragma once

#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

// One row of the suggestions popup: "." and a key name with its type word, or a function name;
// the first match is drawn on the accent. Never takes the focus, so typing goes on in the
// query field.
class QelJSONQuerySuggestionRow : public QAbstractButton
{
    Q_OBJECT

public:
    QelJSONQuerySuggestionRow(const QString &name, const QString &type, bool highlighted, QWidget *parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_type;
    bool m_highlighted;
};

// The popup of the keys and aggregate functions that may follow the query's last ".":
// 300 points wide, at most twelve keys, then "length()" and the min, max and sum chips.
// Picking one hands the whole new query to `pick`. Identified "jsonQuery.suggestions".
class QelJSONQuerySuggestionsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype shownKeys = 12;

    QelJSONQuerySuggestionsView(const QelJSONQueryTool::Suggestions &suggestions,
                                std::function<void(const QString &)> pick, QWidget *parent = nullptr);

    const QelJSONQueryTool::Suggestions &suggestions() const { return m_suggestions; }
    QList<QelJSONQuerySuggestionRow *> keyRows() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QelJSONQueryTool::Suggestions m_suggestions;
};

} // namespace DesktopWorkspace
