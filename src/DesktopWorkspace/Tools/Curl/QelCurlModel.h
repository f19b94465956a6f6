#pragma once

#include "Engines/Curl/QelCurlInspection.h"
#include "Engines/Curl/QelCurlShare.h"
#include "Engines/Curl/QelCurlTool.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// The text by its revision, so a check of the cache never compares megabytes.
struct QelCurlViewKey
{
    quint64 textRevision = 0;
    int format = 0;
    bool operator==(const QelCurlViewKey &) const = default;
};

// Generated code by the view it was made from and the settings that shape it.
struct QelCurlCodeKey
{
    QelCurlViewKey view;
    int target = 0;
    bool envSecrets = true;
    bool operator==(const QelCurlCodeKey &) const = default;
};

// The curl tool's state: the pasted command, the screen's choices and the parsed view
// every tab reads, built once per (text, format). A command of 150,000 UTF-8 bytes or
// more is parsed off the main thread after a short pause in typing; the previous view
// stands until the new one arrives.
class QelCurlModel : public QelModel
{
    Q_OBJECT

public:
    using Row = QelCurlRow;
    using Token = QelCurlToken;
    using Claim = QelCurlClaim;
    using Parsed = QelCurlParsed;
    using InspectionTab = QelCurlInspectionTab;
    using OptionRow = QelCurlOptionRow;
    using AutoHeader = QelCurlAutoHeader;
    using AuthInfo = QelCurlAuthInfo;

    explicit QelCurlModel(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    std::optional<InspectionTab> inspectionTab() const { return m_inspectionTab; }
    void setInspectionTab(std::optional<InspectionTab> tab) { update(m_inspectionTab, tab); }
    bool showsRawBody() const { return m_showsRawBody; }
    void setShowsRawBody(bool raw) { update(m_showsRawBody, raw); }
    int format() const { return m_format; }
    void setFormat(int format);
    int codeTarget() const { return m_codeTarget; }
    void setCodeTarget(int target) { update(m_codeTarget, qMax(0, target)); }
    bool envSecrets() const { return m_envSecrets; }
    void setEnvSecrets(bool env) { update(m_envSecrets, env); }
    bool hideAutoHeaders() const { return m_hideAutoHeaders; }
    void setHideAutoHeaders(bool hide) { update(m_hideAutoHeaders, hide); }
    const QSet<QString> &closedTokens() const { return m_closedTokens; }
    void setClosedTokens(const QSet<QString> &keys) { update(m_closedTokens, keys); }
    // Opens a detected token in the JWT tool; installed by the workspace.
    const std::function<void(const QString &)> &onOpenJWT() const { return m_onOpenJWT; }
    void setOnOpenJWT(std::function<void(const QString &)> handler);

    const Parsed &parsed() const;
    // The text revision of the view parsed() gives: a screen compares it to know whether the
    // view changed without comparing the view.
    quint64 viewRevision() const
    {
        parsed();
        return m_cacheKey ? m_cacheKey->textRevision : 0;
    }
    // Whether a large command's view is still being built.
    bool isBuilding() const;

    // The shell's copy action.
    QString copyLabel() const;
    QString outputText() const;
    // The extension of the saved output: "js", "py" or "sh".
    QString snippetExtension() const;

    InspectionTab effectiveTab() const;
    QList<Row> rows(InspectionTab tab) const;
    std::optional<int> tabCount(InspectionTab tab) const;
    QString bodyText() const;
    QString code() const;
    QString copyText() const;
    QList<int> highlightedLines(InspectionTab tab) const;
    QString impliedMethod() const;
    QList<OptionRow> optionRows() const;
    QList<QelCurlDefaultRow> defaultRows() const;
    AuthInfo authInfo() const;
    QList<AutoHeader> autoHeaders() const;
    QelCurlStatus statusLine() const;
    // Closes a quote the command left open, when the parser named one.
    void fixMissingQuote();

    QList<QelCurlShare::Secret> secrets() const;

private:
    using Key = QelCurlViewKey;
    using CodeKey = QelCurlCodeKey;
    // A program and its status, whose line count takes a pass over a program of megabytes.
    struct Code
    {
        CodeKey key;
        QString text;
        QelCurlStatus status;
    };
    struct Built
    {
        Key key;
        Parsed parsed;
        // What a large command's tabs ask for first, worked out with the view so that
        // switching tabs and reading the code does not hold the main thread.
        QHash<InspectionTab, QList<int>> lines;
        Code code;
        QelCurlStatus status; // off the Code tab
        QList<AutoHeader> autoHeaders;
    };

    Key currentKey() const { return {m_textRevision, m_format}; }
    QelCurlSettings settings() const;
    void scheduleBuild();
    void submitBuild();
    void adopt();

    QString m_text;
    quint64 m_textRevision = 0;
    bool m_large = false; // the text is built in the background; decided once per text
    std::optional<InspectionTab> m_inspectionTab;
    bool m_showsRawBody = false;
    int m_format = 0;
    int m_codeTarget = 0;
    bool m_envSecrets = true;
    bool m_hideAutoHeaders = false;
    QSet<QString> m_closedTokens;
    std::function<void(const QString &)> m_onOpenJWT;

    mutable std::optional<Key> m_cacheKey;
    mutable Parsed m_cached;
    mutable std::optional<Key> m_linesKey;
    mutable QHash<InspectionTab, QList<int>> m_lines;
    mutable std::optional<Code> m_code;
    // Both count the bytes of the body, which for a large command takes milliseconds.
    mutable std::optional<std::pair<Key, QelCurlStatus>> m_status;
    mutable std::optional<std::pair<Key, QList<AutoHeader>>> m_autoHeaders;
    QTimer m_pause;
    QelLatestWork<std::optional<Built>> m_work;
    std::optional<Key> m_submitted;
};

} // namespace DesktopWorkspace
