/*
 * Keeps a list of status posts, keyed by id, and publishes the last one through change signals.
 * Posting and withdrawing only edit the list and then call refresh, which compares the last post
 * with the published values and signals just the differences. The error text and header count are
 * set directly and do not pass through the list.
 */
#include "Engines/InputRepair/QelInputIssue.h"

#include <algorithm>

namespace DesktopWorkspace {

QStringView rawValue(QelStatusTone tone)
{
    switch (tone) {
    case QelStatusTone::ok: return u"ok";
    case QelStatusTone::error: return u"error";
    case QelStatusTone::warning: return u"warning";
    case QelStatusTone::info: return u"info";
    case QelStatusTone::none: break;
    }
    return u"none";
}

std::optional<QelStatusTone> qelStatusToneFromRawValue(QStringView raw)
{
    // Searches through rawValue, so both directions share one spelling table; the match is exact,
    // including case.
    for (QelStatusTone tone : allQelStatusTones) {
        if (rawValue(tone) == raw)
            return tone;
    }
    return std::nullopt;
}

void QelInputIssue::setText(std::optional<QString> text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    Q_EMIT textChanged();
}

void QelInputIssue::setHeaders(int headers)
{
    if (headers == m_headers)
        return;
    m_headers = headers;
    Q_EMIT headersChanged();
}

void QelInputIssue::post(const QUuid &id, std::optional<QString> status, QelStatusTone tone, QStringList facts)
{
    const auto found = std::find_if(m_posts.begin(), m_posts.end(), [&](const Post &p) { return p.id == id; });
    if (found != m_posts.end()) {
        // An update keeps its place: with posts A then B, a new post from A leaves B published,
        // and A shows once B is withdrawn.
        found->status = std::move(status);
        found->tone = tone;
        found->facts = std::move(facts);
    } else {
        m_posts.append({id, std::move(status), tone, std::move(facts)});
    }
    refresh();
}

void QelInputIssue::withdraw(const QUuid &id)
{
    m_posts.removeIf([&](const Post &p) { return p.id == id; });
    refresh();
}

void QelInputIssue::refresh()
{
    const Post *last = m_posts.isEmpty() ? nullptr : &m_posts.last();
    // These are copies, so a slot that posts or withdraws during the signals below cannot
    // invalidate them.
    const std::optional<QString> status = last ? last->status : std::nullopt;
    const QelStatusTone tone = last ? last->tone : QelStatusTone::none;
    const QStringList facts = last ? last->facts : QStringList();
    // Each value is stored before its own signal, but a directly connected slot for the status
    // still reads the previous tone and facts.
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
    if (tone != m_statusTone) {
        m_statusTone = tone;
        Q_EMIT statusToneChanged();
    }
    if (facts != m_facts) {
        m_facts = facts;
        Q_EMIT factsChanged();
    }
}

} // namespace DesktopWorkspace
