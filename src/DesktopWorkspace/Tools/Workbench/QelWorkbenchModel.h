#pragma once

#include "DesktopWorkspace/Contracts/ToolKind.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace DesktopWorkspace {

// One tool's input in the workbench.
struct QelWorkbenchDraft
{
    QString text;
    friend bool operator==(const QelWorkbenchDraft &, const QelWorkbenchDraft &) = default;
};

// The inputs and results of the tools whose work is one call of an inspector.
class QelWorkbenchModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    static const QSet<ToolKind> &supportedKinds();

    QelWorkbenchDraft draft(ToolKind kind) const { return m_drafts.value(kind); }
    void setDraft(const QelWorkbenchDraft &draft, ToolKind kind);
    void setText(const QString &text, ToolKind kind);

    // The published result's text; empty until the kind's inspector exists.
    QString outputText(ToolKind) const { return {}; }
    QString outputExtension(ToolKind) const { return QStringLiteral("txt"); }

private:
    QHash<ToolKind, QelWorkbenchDraft> m_drafts;
};

inline const QSet<ToolKind> &QelWorkbenchModel::supportedKinds()
{
    using K = ToolKind;
    static const QSet<ToolKind> kinds{
        K::yaml, K::xml, K::csv, K::toml, K::jsonSchema, K::graphql, K::jsonQuery, K::xpath, K::markdown,
        K::html, K::http, K::webhook, K::cidr, K::httpStatus, K::mime, K::secretScanner, K::oauth, K::pem,
        K::hmac, K::identifiers, K::compose, K::kubernetes, K::envDiff, K::permissions, K::gitPatch,
        K::stackTrace, K::jsonLogs, K::timestamps,
    };
    return kinds;
}

inline void QelWorkbenchModel::setDraft(const QelWorkbenchDraft &draft, ToolKind kind)
{
    m_drafts.insert(kind, draft);
    Q_EMIT changed();
}

inline void QelWorkbenchModel::setText(const QString &text, ToolKind kind)
{
    QelWorkbenchDraft copy = draft(kind);
    copy.text = text;
    setDraft(copy, kind);
}

} // namespace DesktopWorkspace
