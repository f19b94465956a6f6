#pragma once

#include "Engines/Paste/PasteEndpointExplorer.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace DesignSystem {
class LibraryButton;
}

namespace WorkspaceFeature {

class EndpointRowList;
class EndpointLinkButton;

// The endpoints of an OpenAPI paste: a word search over method, path, summary, operation
// id, description and tags, the matching rows (the first 60 of a long list until asked for
// all), one open at a time.
class EndpointExplorer : public QWidget
{
    Q_OBJECT

public:
    EndpointExplorer(const QList<PasteAPIEndpoint> &endpoints, const std::optional<QString> &server,
                     QWidget *parent = nullptr);

    void setQuery(const QString &query);
    QString query() const;
    void setShowAll(bool showAll);
    bool showsAll() const { return m_showAll; }

    QLineEdit *searchField() const { return m_field; }
    QLabel *countLabel() const { return m_count; }
    QLabel *noMatchLabel() const { return m_noMatch; }
    DesignSystem::LibraryButton *clearButton() const { return m_clear; }
    // "Show all 75" or "Show less"; hidden when the list is short or searched.
    QWidget *toggleButton() const;
    QString toggleTitle() const;
    EndpointRowList *rows() const { return m_rows; }

private:
    QWidget *searchBar();
    void refresh();

    QList<PasteAPIEndpoint> m_endpoints;
    QStringList m_searchTexts;
    bool m_showAll = false;
    QLineEdit *m_field = nullptr;
    DesignSystem::LibraryButton *m_clear = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_noMatch = nullptr;
    EndpointRowList *m_rows = nullptr;
    EndpointLinkButton *m_toggle = nullptr;
};

} // namespace WorkspaceFeature
