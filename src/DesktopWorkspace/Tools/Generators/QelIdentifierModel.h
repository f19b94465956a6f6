#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QStringList>

namespace DesktopWorkspace {

// The identifier tool's generator side.
class QelIdentifierModel : public QelModel
{
    Q_OBJECT

public:
    enum class Kind { v4, v7, ulid };

    using QelModel::QelModel;

    bool generating() const { return m_generating; }
    void setGenerating(bool generating) { update(m_generating, generating); }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { update(m_kind, kind); }
    int count() const { return m_count; }
    void setCount(int count) { update(m_count, count); }
    bool uppercase() const { return m_uppercase; }
    void setUppercase(bool uppercase) { update(m_uppercase, uppercase); }
    const QStringList &ids() const { return m_ids; }
    void setIds(const QStringList &ids) { update(m_ids, ids); }

private:
    bool m_generating = false;
    Kind m_kind = Kind::v7;
    int m_count = 5;
    bool m_uppercase = false;
    QStringList m_ids;
};

} // namespace DesktopWorkspace
