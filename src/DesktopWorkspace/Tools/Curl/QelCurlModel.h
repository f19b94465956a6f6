#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The curl tool's state: the command as typed.
class QelCurlModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &text() const { return m_text; }
    void setText(const QString &text) { update(m_text, text); }

    // The generated request code; empty until the code generator exists.
    QString outputText() const { return {}; }
    // The extension of the chosen snippet language: "sh", "js" or "py".
    QString snippetExtension() const { return QStringLiteral("sh"); }

private:
    QString m_text;
};

} // namespace DesktopWorkspace
