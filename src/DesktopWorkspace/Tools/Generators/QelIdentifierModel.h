#pragma once

#include "Engines/Security/QelIdentifiers.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QStringList>

namespace DesktopWorkspace {

// The identifier tool's mode and generator side: what a batch is made of, and the last batch.
class QelIdentifierModel : public QelModel
{
    Q_OBJECT

public:
    using Kind = QelIdentifiers::Kind;
    static constexpr int maximumCount = 1000;

    using QelModel::QelModel;

    bool generating() const { return m_generating; }
    void setGenerating(bool generating) { update(m_generating, generating); }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { update(m_kind, kind); }
    // As entered; a batch clamps it to 1 … 1000.
    int count() const { return m_count; }
    void setCount(int count) { update(m_count, count); }
    bool uppercase() const { return m_uppercase; }
    void setUppercase(bool uppercase) { update(m_uppercase, uppercase); }
    const QStringList &ids() const { return m_ids; }
    void setIds(const QStringList &ids) { update(m_ids, ids); }

    // Replaces the batch with a new one made now. A failing random source leaves the old
    // batch in place rather than showing identifiers that are not random.
    void generate();

    // The count a count field's text stands for: its digits as a number, 1 when they do not
    // read as one, clamped to 1 … 1000.
    static int countFromText(QStringView text);

private:
    bool m_generating = false;
    Kind m_kind = Kind::v7;
    int m_count = 5;
    bool m_uppercase = false;
    QStringList m_ids;
};

} // namespace DesktopWorkspace
