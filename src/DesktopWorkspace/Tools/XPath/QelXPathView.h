#pragma once

#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathScreen.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelPaneCard;
class QelQueryField;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelToolPage;
class QelWorkbenchModel;
class QelXPathMatchList;

// The XPath Tester: the XML in the input card, the expression in the output card's query bar,
// and what it selects under it. The text and the expression live in the workbench model's
// xpath draft; the screen evaluates them itself: while the text is below 150,000 UTF-8 bytes
// at once, from there on in the background after a pause, showing the newest finished result
// meanwhile. It never asks the model for an inspection. Main thread only.
class QelXPathView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelXPathView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    // The result on show (a fresh evaluation or the background one).
    const QelXPathTool::Result &shownResult() const { return m_shown; }
    QelXPathScreen::ResultsState resultsState() const { return m_state; }
    // A picked example becomes the expression.
    void pickQuery(const QString &query);

    QelQueryField *queryField() const { return m_query; }
    QLabel *trailing() const { return m_trailing; }
    QWidget *results() const { return m_results; }

private:
    void draftChanged();
    void present(const QelXPathTool::Result &result);
    void rebuildResults();
    QWidget *makeScalarView();

    QelWorkbenchModel &m_model;
    QelXPathTool::Input m_key;
    qsizetype m_size = 0;
    bool m_haveKey = false;
    std::optional<QelXPathTool::Result> m_cached;
    QelXPathTool::Result m_shown;
    QelXPathScreen::ResultsState m_state = QelXPathScreen::ResultsState::pasteXML;
    bool m_resultsBuilt = false;
    QelShownOutput *m_shownOutput;
    QelDerivedTask<QelXPathTool::Input, QelXPathTool::Result> m_task;

    QelQueryField *m_query;
    QLabel *m_trailing;
    QWidget *m_resultsHost;
    QWidget *m_results = nullptr;
    QelXPathMatchList *m_matchList = nullptr;
};

} // namespace DesktopWorkspace
