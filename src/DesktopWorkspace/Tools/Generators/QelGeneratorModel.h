#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The generators tool's state: the selected generator and the text it works on.
class QelGeneratorModel : public QelModel
{
    Q_OBJECT

public:
    enum class Kind { password, uuid, ulid, nanoID, lorem, fakeData, secretKey, hmac, hash };

    using QelModel::QelModel;

    Kind type() const { return m_type; }
    void setType(Kind type) { update(m_type, type); }
    const QString &input() const { return m_input; }
    void setInput(const QString &text) { update(m_input, text); }

    QString outputText() const { return {}; }

private:
    Kind m_type = Kind::password;
    QString m_input;
};

} // namespace DesktopWorkspace
