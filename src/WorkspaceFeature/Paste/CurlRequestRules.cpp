/*
 * Turns a curl report into the plain values its view shows: the request line, the tab to select,
 * whether tabs appear, and the rows of the Auth tab. The functions keep no state and only read
 * their arguments, and absent highlights or sections lead to defaults or fewer rows.
 */
#include "WorkspaceFeature/Paste/CurlRequestRules.h"

#include "WorkspaceFeature/Paste/PasteCardPresentation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::CurlRequestRules {

namespace {

bool isCredentialHeader(const QString &key)
{
    static const QStringList names = {u"authorization"_s, u"x-api-key"_s, u"api-key"_s, u"x-auth-token"_s};
    // The names are listed in lower case and the key is lowered before the lookup, so "X-API-Key"
    // matches.
    return names.contains(key.toLower());
}

// Only the first section with the prefix is read, and only when it holds rows.
void appendCredentials(QList<PasteRow> &rows, const PasteReport &report, const QString &prefix)
{
    const auto section = std::ranges::find_if(
        report.sections, [&](const PasteSection &candidate) { return candidate.title.startsWith(prefix); });
    if (section == report.sections.cend())
        return;
    const auto *content = std::get_if<PasteSection::Rows>(&section->content);
    if (!content)
        return;
    for (const PasteRow &row : content->rows) {
        // A row that carries an action is kept whatever its key.
        if (isCredentialHeader(row.key) || row.action)
            rows.append(row);
    }
}

} // namespace

RequestLine requestLine(const PasteReport &report)
{
    // These defaults stand when the report has no Method highlight; the URL is read separately and
    // does not depend on it.
    RequestLine line{u"GET"_s, PasteTone::info, QString()};
    if (const std::optional<PasteHighlight> method = report.highlight(u"Method"_s)) {
        line.method = method->value;
        line.tone = method->tone;
    }
    // Everything after the first space is the URL: "POST /v1/items" has it at 4 and yields
    // "/v1/items". Without a space the URL stays empty.
    const qsizetype space = report.summary.indexOf(u' ');
    if (space >= 0)
        line.url = report.summary.mid(space + 1);
    return line;
}

QString selectedTab(const QList<CurlTab> &tabs, const std::optional<QString> &chosen)
{
    if (chosen && std::ranges::any_of(tabs, [&](const CurlTab &tab) { return tab.id == *chosen; }))
        return *chosen;
    // With no tabs at all there is no first one, so a fixed id is returned.
    return tabs.isEmpty() ? u"Headers"_s : tabs.first().id;
}

bool showsTabs(const QString &query)
{
    return PasteCardPresentation::trimmedQuery(query).isEmpty();
}

QList<PasteRow> authRows(const PasteReport &report)
{
    QList<PasteRow> rows;
    const std::optional<PasteHighlight> auth = report.highlight(u"Auth"_s);
    // A missing highlight and the value "none" are treated alike. The Type row is added in either
    // case, so the list is never empty; token, headers and cookies follow in that order.
    const bool none = !auth || auth->value == u"none";
    rows.append({u"Type"_s, none ? u"No auth"_s : auth->value, QString(), none ? PasteTone::dim : PasteTone::fg,
                 PasteTone::dim, false, std::nullopt});
    if (const std::optional<PasteHighlight> token = report.highlight(u"Token"_s))
        rows.append({u"Token"_s, token->value, QString(), token->tone, PasteTone::dim, false, std::nullopt});
    appendCredentials(rows, report, u"Headers"_s);
    appendCredentials(rows, report, u"Cookies"_s);
    return rows;
}

} // namespace WorkspaceFeature::CurlRequestRules
