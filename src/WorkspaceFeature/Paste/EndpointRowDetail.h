#pragma once

#include "Engines/Paste/PasteEndpointExplorer.h"

#include <QHash>
#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

class EndpointActionButton;

// What an endpoint row remembers while it keeps its place: the copy button that copied
// last ("curl" or "path") and each media view's Example/Schema choice.
struct EndpointRowState
{
    std::optional<QString> copied;
    QHash<int, bool> showsSchema; // by media view: 0 the body, 1 + n the n-th response
};

// The documentation of an open endpoint row: operation id and tags with the two copy
// buttons, the description, parameters, request body, responses and security.
class EndpointRowDetail : public QWidget
{
    Q_OBJECT

public:
    EndpointRowDetail(const PasteAPIEndpoint &endpoint, const std::optional<QString> &server, EndpointRowState &state,
                      bool wraps, QWidget *parent = nullptr);

    EndpointActionButton *curlButton() const { return m_curl; }
    EndpointActionButton *pathButton() const { return m_path; }

Q_SIGNALS:
    // The detail's height changed (a media view switched, text wrapped anew).
    void resized();

protected:
    bool event(QEvent *event) override;

private:
    QWidget *actions();
    QWidget *parameters();
    QWidget *responses();
    void copy(const QString &which, const QString &text);
    void refreshCopied();

    PasteAPIEndpoint m_endpoint;
    std::optional<QString> m_server;
    EndpointRowState &m_state;
    bool m_wraps;
    EndpointActionButton *m_curl = nullptr;
    EndpointActionButton *m_path = nullptr;
};

} // namespace WorkspaceFeature
