#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The log tool's state: the log text and the user's filters.
class QelLogModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &text() const { return m_text; }
    // New log text replaces the old as a whole.
    void replaceInput(const QString &text) { update(m_text, text); }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { update(m_searchText, text); }
    void clearFilters() { setSearchText({}); }

    QString outputText() const { return {}; }

private:
    QString m_text;
    QString m_searchText;
};

} // namespace DesktopWorkspace
