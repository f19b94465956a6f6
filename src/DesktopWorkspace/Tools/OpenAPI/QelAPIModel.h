#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The OpenAPI tool's state.
class QelAPIModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &specText() const { return m_specText; }
    void setSpecText(const QString &text) { update(m_specText, text); }
    bool inputOpen() const { return m_inputOpen; }
    void setInputOpen(bool open) { update(m_inputOpen, open); }

    // The curl command of the open endpoint: the tool's output.
    QString curlCommand() const { return {}; }

private:
    QString m_specText;
    bool m_inputOpen = true;
};

} // namespace DesktopWorkspace
