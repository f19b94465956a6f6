#pragma once

#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteSearch.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

// The statement view of an SQL report, shown by the card in place of its result list.
class PasteSQLStatements : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    virtual void setReport(const PasteReport &report) = 0;
    virtual void setQuery(const QString &query) = 0;
    virtual void setCurrent(const std::optional<PasteSearch::Match> &current) = 0;
    virtual void setMaxHeight(int maxHeight) = 0;
    virtual void setShowsAll(bool showsAll) = 0;
    virtual void setWraps(bool wraps) = 0;
};

// The inline tester of a regex report's "Test matches" section: the user's test text
// against the pasted pattern.
class PasteRegexTesting : public QWidget
{
public:
    using QWidget::QWidget;

    // The pasted text changed by an edit in the card: the test text stays.
    virtual void setSource(const QString &source) = 0;
};

// The card draws these two with views of a library built above its own; a host without
// them shows those reports' sections as plain sections.
struct PasteSectionViews
{
    std::function<PasteSQLStatements *(QWidget *parent)> sqlStatements;
    std::function<PasteRegexTesting *(const QString &source, QWidget *parent)> regexTester;
};

} // namespace WorkspaceFeature
