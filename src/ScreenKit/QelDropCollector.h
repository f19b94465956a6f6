#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// Gathers the URLs of several dropped items as they load, one answer per item, and hands them
// over once, when the last answer is in. An item that fails to load still answers (with no URL),
// so it never keeps the completion from running; only URLs are kept, in arrival order. Answers
// after the completion are ignored. Main thread only; share it between the items' loaders.
class QelDropCollector
{
public:
    using Completion = std::function<void(const QList<QUrl> &urls)>;

    QelDropCollector(int remaining, Completion completion);

    void receive(const std::optional<QUrl> &answer);

    int remaining() const { return m_remaining; }
    const QList<QUrl> &urls() const { return m_urls; }

private:
    int m_remaining;
    Completion m_completion;
    QList<QUrl> m_urls;
};

} // namespace DesktopWorkspace
