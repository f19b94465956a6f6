#pragma once

#include "DesktopWorkspace/Tools/Convert/QelTextToolsOptions.h"
#include "DesktopWorkspace/Tools/Convert/QelTxWork.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The options of the convert pages, kept in memory for the life of the workspace so
// that they survive switching tools. Main thread only; a write of the current value
// notifies nobody.
class QelTextConvertState : public QelModel
{
    Q_OBJECT

public:
    explicit QelTextConvertState(QObject *parent = nullptr);

    int dateFormat() const { return m_dateFormat; }
    void setDateFormat(int format) { update(m_dateFormat, format); }
    bool dateDifference() const { return m_dateDifference; }
    void setDateDifference(bool on) { update(m_dateDifference, on); }
    const QString &diffStart() const { return m_diffStart; }
    void setDiffStart(const QString &text) { update(m_diffStart, text); }
    const QString &diffEnd() const { return m_diffEnd; }
    void setDiffEnd(const QString &text) { update(m_diffEnd, text); }
    // The text colour of the colour page's contrast check.
    const QString &colorText() const { return m_colorText; }
    void setColorText(const QString &text) { update(m_colorText, text); }

    int unitCategory() const { return m_unitCategory; }
    void setUnitCategory(int category) { update(m_unitCategory, category); }
    // Per unit category, the index of the unit the value is typed in.
    const QMap<int, int> &unitFrom() const { return m_unitFrom; }
    void setUnitFrom(const QMap<int, int> &units) { update(m_unitFrom, units); }

    // The variable whose list is open on the environment page.
    const std::optional<QString> &envList() const { return m_envList; }
    void setEnvList(const std::optional<QString> &name) { update(m_envList, name); }

    const QSet<QelTextStep> &textSteps() const { return m_textSteps; }
    void setTextSteps(const QSet<QelTextStep> &steps) { update(m_textSteps, steps); }
    const QelTextToolView &textView() const { return m_textView; }
    void setTextView(const QelTextToolView &view) { update(m_textView, view); }

    int markdownView() const { return m_markdownView; }
    void setMarkdownView(int view) { update(m_markdownView, view); }
    // 0 GitHub Flavored Markdown, anything else CommonMark.
    int markdownFlavor() const { return m_markdownFlavor; }
    void setMarkdownFlavor(int flavor) { update(m_markdownFlavor, flavor); }
    int htmlView() const { return m_htmlView; }
    void setHtmlView(int view) { update(m_htmlView, view); }

    // Set once, never replaced; its own signal tells of landed results.
    QelTxWork *work() const { return m_work; }

private:
    int m_dateFormat = 0;
    bool m_dateDifference = false;
    QString m_diffStart;
    QString m_diffEnd;
    QString m_colorText = QStringLiteral("#FFFFFF");
    int m_unitCategory = 0;
    QMap<int, int> m_unitFrom{{0, 3}, {1, 3}, {2, 1}, {3, 0}, {4, 0}};
    std::optional<QString> m_envList;
    QSet<QelTextStep> m_textSteps;
    QelTextToolView m_textView;
    int m_markdownView = 0;
    int m_markdownFlavor = 0;
    int m_htmlView = 0;
    QelTxWork *m_work;
};

} // namespace DesktopWorkspace
