#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The comparison tools' state: the two texts, shared by the text and structured diffs.
class QelDiffModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &left() const { return m_left; }
    void setLeft(const QString &text) { update(m_left, text); }
    const QString &right() const { return m_right; }
    void setRight(const QString &text) { update(m_right, text); }
    void clear()
    {
        setLeft({});
        setRight({});
    }

    QString outputText() const { return {}; }

private:
    QString m_left;
    QString m_right;
};

} // namespace DesktopWorkspace
