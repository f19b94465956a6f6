#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

#include <memory>
#include <optional>

namespace DesktopWorkspace {

// The OpenAPI tool's state: the API document's text (the built-in sample until the user gives one), the
// search, tag filter, open endpoint, chosen response and view, and the published analysis.
// Every write of the text, search, tag or selection asks the engine for a new analysis off
// the main thread, also when the value is unchanged.
class QelAPIModel : public QelModel
{
    Q_OBJECT

public:
    explicit QelAPIModel(QObject *parent = nullptr);

    const std::optional<QString> &specText() const { return m_specText; }
    void setSpecText(const std::optional<QString> &text);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag);
    const std::optional<QString> &selected() const { return m_selected; }
    void setSelected(const std::optional<QString> &selected);
    // A new selection is being read: the published open endpoint is still the one before it.
    bool selectionPending() const { return m_selectionRevision > m_work->completedRevision(); }
    // The text is being read: what is published is of no text or of another one.
    bool isReading() const
    {
        return m_work->completedRevision() == 0 || m_textRevision > m_work->completedRevision();
    }
    int responseIndex() const { return m_responseIndex; }
    void setResponseIndex(int index) { update(m_responseIndex, index); }
    bool inputOpen() const { return m_inputOpen; }
    void setInputOpen(bool open) { update(m_inputOpen, open); }
    bool showingDetail() const { return m_showingDetail; }
    void setShowingDetail(bool showing) { update(m_showingDetail, showing); }
    // 1 shows the path tree, anything else the list.
    int listView() const { return m_listView; }
    void setListView(int view) { update(m_listView, view); }
    quint64 sourceRevision() const { return m_sourceRevision; }

    static const QString &sampleSpec();

    // The editor's text: the sample while the user has given none.
    QString editorText() const { return m_specText.value_or(sampleSpec()); }
    void setEditorText(const QString &text) { setSpecText(text); }
    // The editor text holds nothing but white space; stops at the first other character, so a
    // large spec costs nothing.
    bool isBlank() const;
    // A new document in the tool, with the choices reset.
    void replaceInput(const QString &text);
    void refresh(bool textChanged = false);

    const QelAPIDerived &derived() const { return m_work->value(); }
    QelLatestWork<QelAPIDerived> &work() { return *m_work; }
    QString activeTag() const;
    QString emptyMessage() const;
    int shownResponseIndex() const;
    // The curl command of the open endpoint: the tool's output.
    QString curlCommand() const;

private:
    std::optional<QString> m_specText;
    QString m_query;
    QString m_tag = QStringLiteral("All");
    std::optional<QString> m_selected = QStringLiteral("GET /orders/{id}");
    int m_responseIndex = 0;
    bool m_inputOpen = true;
    bool m_showingDetail = false;
    int m_listView = 0;
    quint64 m_sourceRevision = 0;
    quint64 m_selectionRevision = 0;
    quint64 m_textRevision = 0;
    std::shared_ptr<QelAPIEngine> m_engine = std::make_shared<QelAPIEngine>();
    QelLatestWork<QelAPIDerived> *m_work;
};

} // namespace DesktopWorkspace
