/*
 * Builds the tab list of the curl request card from two reports, and splits the URL for its
 * request line. tabs() asks rowCount() for the number beside a tab of rows and hasSection() where
 * the mere presence of a section decides. Headers and Auth are appended unconditionally; the other
 * tabs depend on what the reports hold.
 */
#include "Engines/Paste/CurlTab.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

bool hasSection(const PasteReport &report, const QString &title)
{
    return std::any_of(report.sections.cbegin(), report.sections.cend(),
                       [&](const PasteSection &section) { return section.title == title; });
}

} // namespace

std::optional<qsizetype> CurlTab::rowCount(const QString &prefix, const PasteReport &report)
{
    for (const PasteSection &section : report.sections) {
        if (!section.title.startsWith(prefix))
            continue;
        const auto *rows = std::get_if<PasteSection::Rows>(&section.content);
        if (!rows)
            return std::nullopt;
        // A section with a lone placeholder gives 0, which is still a value, so tabs() keeps its
        // tab; only a missing count drops Params or Cookies.
        return std::count_if(rows->rows.cbegin(), rows->rows.cend(),
                             [](const PasteRow &row) { return row.key != u"\u2014"_s; });
    }
    return std::nullopt;
}

QList<CurlTab> CurlTab::tabs(const PasteReport &analysed, const PasteReport &presented)
{
    QList<CurlTab> tabs;
    if (const auto count = rowCount(u"Query"_s, presented))
        tabs.append({u"Query"_s, u"Params"_s, count});
    tabs.append({u"Headers"_s, u"Headers"_s, rowCount(u"Headers"_s, presented)});
    if (const auto count = rowCount(u"Cookies"_s, presented))
        tabs.append({u"Cookies"_s, u"Cookies"_s, count});
    if (hasSection(presented, u"Body"_s))
        tabs.append({u"Body"_s, u"Body"_s, std::nullopt});
    tabs.append({u"Auth"_s, u"Auth"_s, std::nullopt});
    if (hasSection(analysed, u"fetch()"_s))
        tabs.append({u"fetch()"_s, u"Code"_s, std::nullopt});
    for (const PasteSection &section : analysed.sections) {
        if (section.title != u"Flags"_s)
            continue;
        if (const auto *rows = std::get_if<PasteSection::Rows>(&section.content))
            tabs.append({u"Flags"_s, u"Flags"_s, rows->rows.size()});
        break;
    }
    return tabs;
}

CurlURLParts CurlURLParts::split(const QString &url)
{
    // "/a?b=1?c" is cut into "/a" and "?b=1?c", so base followed by query is the input again.
    const qsizetype mark = url.indexOf(u'?');
    if (mark < 0)
        return {url, QString()};
    return {url.left(mark), url.mid(mark)};
}

} // namespace WorkspaceFeature
