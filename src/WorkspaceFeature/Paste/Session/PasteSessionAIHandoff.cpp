#include "WorkspaceFeature/Paste/Session/PasteSession.h"

namespace WorkspaceFeature {

namespace {

// Where the text's last handed-over line ends: just before its limit-th line feed, or its end.
qsizetype handedOverLength(QStringView text, qsizetype lineLimit)
{
    qsizetype at = -1;
    for (qsizetype feeds = 0; feeds < lineLimit; ++feeds) {
        at = text.indexOf(u'\n', at + 1);
        if (at < 0)
            return text.size();
    }
    return at;
}

} // namespace

QString PasteSession::aiHandoffSource() const
{
    const QList<LogFeature::LogSummaryRow> *entries = nullptr;
    if (m_logFilter.isActive() && m_report) {
        for (const PasteSection &section : m_report->sections) {
            if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content)) {
                entries = &logs->entries;
                break;
            }
        }
    }
    if (!entries)
        return m_input.left(handedOverLength(m_input, aiHandoffLineLimit));
    // The classes are the card's own, made once per report, so a click reads no entry's fields.
    QString text;
    qsizetype feeds = 0;
    for (const qsizetype index : logClassification(*entries).matchingIndices(*entries, m_logFilter)) {
        if (!text.isEmpty())
            text += u'\n';
        text += entries->at(index).raw;
        feeds += 1 + entries->at(index).raw.count(u'\n');
        if (feeds >= aiHandoffLineLimit)
            break;
    }
    return text.left(handedOverLength(text, aiHandoffLineLimit));
}

} // namespace WorkspaceFeature
