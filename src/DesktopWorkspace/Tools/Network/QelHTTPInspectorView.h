#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Network/QelHTTPInspector.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelCardHeader;
class QelInputOutputColumns;
class QelDataTable;
class QelNetRefresh;
class QelPaneCard;
class QelPaneState;
class QelRevealPeriod;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelWorkbenchModel;

// The raw HTTP inspector page: the pasted message in the input card, its start line, explained
// headers (credentials masked) and body in the output card. The text and mode live in the
// workbench draft. Below 32,000 UTF-8 bytes the page parses at once; larger texts parse in the
// background while the previous result stays. Main thread only.
class QelHTTPInspectorView : public QelToolScreen
{
    Q_OBJECT

public:
    struct Parsed
    {
        QelHTTPInspector::Result result = QelHTTPInspector::Empty{};
        QString outputText; // the whole message, its credentials masked as the table shows them
        qsizetype bodyLines = 0; // lines of the shown body, counted off the main thread
    };
    static Parsed parse(const QString &text, qint64 mode);
    // The plain text of a read message: start line, headers (credentials masked), then the body
    // after a blank line.
    static QString outputText(const QelHTTPInspector::Result &result);

    struct Status
    {
        QString text;
        DesignSystem::CraftelDynamicColor color;
        QStringList facts;
    };
    static Status status(const QelHTTPInspector::Result &result);
    // "Line 2: malformed header" under the input for a failure; none otherwise.
    static std::optional<QString> inlineError(const QelHTTPInspector::Result &result);
    // The headers a find query keeps: name, value (never a secret's) and note contain it.
    static QList<QelHTTPInspector::Header> visibleHeaders(const QList<QelHTTPInspector::Header> &headers,
                                                          const QString &query);

    explicit QelHTTPInspectorView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    const Parsed &shown() const { return m_shown; }
    bool isWorking() const { return m_work.isWorking(); }
    QelStatus *statusLine() const { return QelToolScreen::status(); }
    QWidget *resultPane() const { return m_result; }
    QelDataTable *headerTable() const { return m_table; }

private:
    void draftChanged();
    void present(const Parsed &parsed);
    void rebuildHeader();
    void rebuildResult();
    void refilterHeaders();
    QWidget *makeMessage(const QelHTTPInspector::Message &message);

    QelWorkbenchModel &m_model;
    QelNetRefresh *m_refresh;
    QelShownOutput *m_shownOutput;
    QelLatestWork<Parsed> m_work;
    QString m_text;
    qint64 m_mode = -1;
    bool m_haveDraft = false;
    Parsed m_shown;

    QVBoxLayout *m_outputColumn;
    QWidget *m_header = nullptr;
    bool m_headerIsEmpty = false;
    QelSegmented *m_modes = nullptr;
    QWidget *m_result = nullptr;
    QelDataTable *m_table = nullptr;
    QWidget *m_requestRows = nullptr;
    QPointer<QelPaneState> m_pane;
    QelRevealPeriod *m_reveal;
    std::optional<int> m_revealedRow;
};

} // namespace DesktopWorkspace
