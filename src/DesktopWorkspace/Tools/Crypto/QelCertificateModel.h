#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The certificate tool's state: the pasted PEM blocks or bare Base64 DER.
class QelCertificateModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &text() const { return m_text; }
    void setText(const QString &text) { update(m_text, text); }

    QString outputText() const { return {}; }

private:
    QString m_text;
};

} // namespace DesktopWorkspace
