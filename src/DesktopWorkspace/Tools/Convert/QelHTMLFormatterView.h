#pragma once

#include "DesktopWorkspace/Tools/Convert/QelMarkupOutput.h"
#include "DesktopWorkspace/Tools/Convert/QelTxTwoCardPage.h"

#include <optional>

namespace DesktopWorkspace {

class QelBarIcon;
class QelSegmented;
class QelTextConvertState;
class QelWorkbenchModel;

// The HTML formatter: the draft's HTML indented two spaces a level or minified, every element
// left open closed and marked, and a preview drawn as Markdown, so no script runs and nothing
// loads. Text and Format/Minify live in the workbench draft, Code/Preview in the convert
// options. Main thread only.
class QelHTMLFormatterView : public QelTxTwoCardPage
{
    Q_OBJECT

public:
    QelHTMLFormatterView(QelWorkbenchModel &workbench, QelTextConvertState &state, QWidget *parent = nullptr);

    QelSegmented *viewPicker() const { return m_view; }
    QelBarIcon *formatButton() const { return m_format; }
    QelBarIcon *minifyButton() const { return m_minify; }
    const std::optional<QelHTMLOutput> &output() const { return m_output; }

    // "Line 3: <div> is not closed. Fixed in the output."
    static QString unclosedMessage(const QelHTMLFormatter::Unclosed &first);
    void setMinified(bool minified);

private:
    void refresh();
    void showBody(bool blank, int view);

    QelWorkbenchModel &m_workbench;
    QelTextConvertState &m_state;
    std::optional<QelHTMLOutput> m_output;
    bool m_stale = false;
    struct Shown
    {
        bool blank = true;
        int view = 0;
        std::optional<QelHTMLOutput> output;
        std::optional<QString> preview;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    std::optional<QString> m_preview;

    QelSegmented *m_view;
    QelBarIcon *m_format;
    QelBarIcon *m_minify;
};

} // namespace DesktopWorkspace
