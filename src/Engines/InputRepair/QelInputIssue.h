#pragma once

#include "Engines/Text/QelStatusTone.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// What one tool card knows about problems with its input: the fixable error's text, the
// status posts of the status lines on screen (the newest one is published), and how many
// input card headers show it. One per tool card; main thread only.
class QelInputIssue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int headers READ headers WRITE setHeaders NOTIFY headersChanged)
    Q_PROPERTY(QStringList facts READ facts NOTIFY factsChanged)

public:
    struct Post
    {
        QUuid id;
        std::optional<QString> status;
        QelStatusTone tone = QelStatusTone::none;
        QStringList facts;
        friend bool operator==(const Post &, const Post &) = default;
    };

    using QObject::QObject;

    // The message of an error that the fix-input action can repair.
    const std::optional<QString> &text() const { return m_text; }
    // Notifies observers only when the text differs.
    void setText(std::optional<QString> text);

    int headers() const { return m_headers; }
    void setHeaders(int headers);

    const QList<Post> &posts() const { return m_posts; }
    const std::optional<QString> &status() const { return m_status; }
    QelStatusTone statusTone() const { return m_statusTone; }
    const QStringList &facts() const { return m_facts; }

    // Replaces the first post with `id` in place, or appends a new one; then refresh().
    void post(const QUuid &id, std::optional<QString> status, QelStatusTone tone, QStringList facts);
    // Removes every post with `id`, keeping the others in order; then refresh().
    void withdraw(const QUuid &id);
    // Publishes the last post (nothing, none and no facts without posts); unchanged values
    // are not re-published.
    void refresh();

Q_SIGNALS:
    void textChanged();
    void headersChanged();
    void statusChanged();
    void statusToneChanged();
    void factsChanged();

private:
    std::optional<QString> m_text;
    int m_headers = 0;
    QList<Post> m_posts;
    std::optional<QString> m_status;
    QelStatusTone m_statusTone = QelStatusTone::none;
    QStringList m_facts;
};

// Environment key: the input issue of the tool card around a widget; none by default.
struct QelInputIssueKey
{
    using Value = QPointer<QelInputIssue>;
    static Value defaultValue() { return nullptr; }
};

// Environment key: the screen's fix-input action; none by default.
struct QelFixInputKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

} // namespace DesktopWorkspace
