#pragma once

#include "ScreenKit/QelHighlight.h"
#include "DesktopWorkspace/Tools/Convert/QelTxTwoCardPage.h"

#include <QPointer>

#include <optional>

namespace DesktopWorkspace {

class QelCardHeader;
class QelPopupChip;
class QelSegmented;
class QelTextConvertState;
class QelTxMarkdownPreview;
class QelWorkbenchModel;

// The Markdown preview: the text of the Markdown draft drawn by the kit's Markdown view, or
// the HTML it stands for, in GitHub Flavored Markdown or CommonMark. The text lives in the
// workbench draft, the view and flavour in the convert options. Main thread only.
class QelMarkdownPreviewView : public QelTxTwoCardPage
{
    Q_OBJECT

public:
    QelMarkdownPreviewView(QelWorkbenchModel &workbench, QelTextConvertState &state, QWidget *parent = nullptr);
    ~QelMarkdownPreviewView() override;

    QelSegmented *viewPicker() const { return m_view; }
    QelPopupChip *flavorChip() const { return m_flavor; }
    // The HTML shown, when the HTML view has a result.
    const std::optional<QString> &html() const { return m_html; }

    static QList<QelHighlight> inputHighlights(const QString &text);

private:
    void refresh();
    void showBody(bool blank, int view, bool gfm, const QString &text);

    QelWorkbenchModel &m_workbench;
    QelTextConvertState &m_state;
    std::optional<QString> m_html;
    struct Shown
    {
        bool blank = true;
        int view = 0;
        bool gfm = true;
        QString source; // the preview's source or the HTML
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;

    QPointer<QelTxMarkdownPreview> m_preview;
    QelCardHeader *m_outputHeader;
    QWidget *m_tools;
    QelSegmented *m_view;
    QelPopupChip *m_flavor;
};

} // namespace DesktopWorkspace
