#pragma once

#include "DesktopWorkspace/Kit/QelCodeLine.h"
#include "DesktopWorkspace/Kit/QelHighlight.h"
#include "DesktopWorkspace/Kit/QelLatestWork.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelCardHeader;
class QelPaneCard;
class QelPopupChip;
class QelSegmented;
class QelStatus;
class QelTextConvertState;
class QelTxInputCard;
class QelWorkbenchModel;

// The Markdown preview: the text of the Markdown draft drawn by the kit's Markdown view, or
// the HTML it stands for, in GitHub Flavored Markdown or CommonMark. The text lives in the
// workbench draft, the view and flavour in the convert options. Main thread only.
class QelMarkdownPreviewView : public QWidget
{
    Q_OBJECT

public:
    QelMarkdownPreviewView(QelWorkbenchModel &workbench, QelTextConvertState &state, QWidget *parent = nullptr);
    ~QelMarkdownPreviewView() override;

    QelStatus *status() const { return m_status; }
    QelSegmented *viewPicker() const { return m_view; }
    QelPopupChip *flavorChip() const { return m_flavor; }
    QelTxInputCard *input() const { return m_input; }
    QWidget *body() const { return m_body; }
    // The HTML shown, when the HTML view has a result.
    const std::optional<QString> &html() const { return m_html; }

    static QList<QelHighlight> inputHighlights(const QString &text);

    void setInputShown(bool shown);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void showBody(bool blank, int view, bool gfm, const QString &text);

    QelWorkbenchModel &m_workbench;
    QelTextConvertState &m_state;
    std::optional<QString> m_html;
    bool m_inputShown = true;
    struct Shown
    {
        bool blank = true;
        int view = 0;
        bool gfm = true;
        QString source; // the preview's source or the HTML
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    QelLatestWork<QList<QelCodeLine>> m_lines;

    QelStatus *m_status;
    QelTxInputCard *m_input;
    QelPaneCard *m_outputCard;
    QelCardHeader *m_outputHeader;
    QWidget *m_tools;
    QelSegmented *m_view;
    QelPopupChip *m_flavor;
    QWidget *m_columns;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
};

} // namespace DesktopWorkspace
