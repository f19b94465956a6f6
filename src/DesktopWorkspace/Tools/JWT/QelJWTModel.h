#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The state of the two token screens: the decoder (mode 0) and the builder (mode 1).
class QelJWTModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &token() const { return m_token; }
    void setToken(const QString &token) { update(m_token, token); }
    int mode() const { return m_mode; }
    void setMode(int mode) { update(m_mode, mode); }

    // The decoded payload and the built token; empty until the token engine exists.
    QString payloadText() const { return {}; }
    QString encoded() const { return {}; }

private:
    QString m_token;
    int m_mode = 0;
};

} // namespace DesktopWorkspace
