#pragma once

#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QScrollArea>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelPaneState;

// The XML formatter's answer to the query typed in the output card's find bar: one card per
// match (its location and its markup, tinted), or the query's error, then four sample
// queries that fill the find bar. The match count goes to the find bar.
class QelXPathPanel : public QScrollArea
{
    Q_OBJECT

public:
    explicit QelXPathPanel(QelJSONModel &model, QWidget *parent = nullptr);

    // The first six lines of a match's markup, each run in its tint, as rich text.
    static QString markupHTML(const QString &xml);
    QList<QWidget *> matchCards() const { return m_cards; }
    QWidget *errorRow() const { return m_error; }
    void pickSample(const QString &query);

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QelPaneState *pane() const;
    void reportCount();
    void rebuild();

    QelJSONModel &m_model;
    QList<QelJSONModel::XPathMatch> m_matches;
    std::optional<QString> m_errorText;
    bool m_built = false;
    QVBoxLayout *m_results;
    QWidget *m_error = nullptr;
    QList<QWidget *> m_cards;
    QWidget *m_heading;
};

} // namespace DesktopWorkspace
