#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The Base64 inspector's state.
class QelBase64InspectorModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &input() const { return m_input; }
    void load(const QString &text) { update(m_input, text); }
    int mode() const { return m_mode; } // 0 decode, 1 encode
    void setMode(int mode) { update(m_mode, mode); }
    bool urlSafe() const { return m_urlSafe; }
    void setUrlSafe(bool urlSafe) { update(m_urlSafe, urlSafe); }

    QString outputText() const { return {}; }

private:
    QString m_input;
    int m_mode = 0;
    bool m_urlSafe = false;
};

} // namespace DesktopWorkspace
