#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The regex tool's state: the pattern and the text it is tested on.
class QelRegexModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &pattern() const { return m_pattern; }
    void setPattern(const QString &pattern) { update(m_pattern, pattern); }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { update(m_text, text); }

    QString outputText() const { return {}; }

private:
    QString m_pattern;
    QString m_text;
};

} // namespace DesktopWorkspace
