/*
 * Supplies the suggestions the store can show without a model, and the check a generated first
 * list must pass. Both functions are static and touch none of the store's state. The store takes a
 * fixed set when a generated list is late, failed or rejected, and for a large source it uses one
 * to fill up around the first answer. Only a list that arrives through applyGenerated is
 * validated; the fixed sets and the answers for large sources are shown without that check.
 */
#include "Engines/AI/Suggestions/AISuggestionStore.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// The lookup lowers the incoming label but not these entries, so `JSON` written here would match
// nothing.
struct FallbackGroup
{
    QStringList labels; // lower case, whole label
    AISuggestionStore::Tasks tasks;
};

// The fixed sets, one group per format; the first group whose label matches gives the set.
const QList<FallbackGroup> &fallbackGroups()
{
    // Built once, on the first call, then shared by reference. The values fill AISuggestedTask by
    // position: title, detail, question, generatesCode, usesAllErrors. Swapping the two flags
    // would still compile; here only `Summarise errors` in the logs group sets the last one.
    static const QList<FallbackGroup> groups{
        {{u"json"_s, u"json \u00b7 invalid"_s},
         {{u"Explain structure"_s, u"Walk through fields and nesting"_s,
           u"Explain the JSON structure and field meanings without inventing a schema."_s, false, false},
          {u"TypeScript types"_s, u"Generate interfaces from this JSON"_s,
           u"Generate TypeScript interfaces for this JSON. Mark inferred and ambiguous types."_s, true, false},
          {u"JSON Schema"_s, u"Draft-07 schema from the available data"_s,
           u"Draft a JSON Schema Draft-07 for this JSON; identify inferred requirements."_s, true, false}}},
        {{u"logs"_s},
         {{u"Find likely causes"_s, u"Use the error evidence"_s,
           u"Rank likely causes of the errors using the log evidence; distinguish hypotheses from facts."_s, false, false},
          {u"Summarise errors"_s, u"Patterns, timeline and impact"_s,
           u"Summarize all errors and their observed timeline and impact without inventing causal links."_s, false, true},
          {u"Next debugging steps"_s, u"Prioritise concrete checks"_s,
           u"Suggest the next diagnostic checks for these logs, and what each would confirm."_s, false, false}}},
        {{u"sql"_s},
         {{u"Explain query"_s, u"Understand joins and results"_s, u"Explain this SQL query's behavior and result shape."_s,
           false, false},
          {u"Review performance"_s, u"Identify checks for EXPLAIN"_s,
           u"Review possible SQL performance issues; require EXPLAIN evidence for conclusions."_s, false, false},
          {u"Suggest query tests"_s, u"Draft representative test cases"_s,
           u"Draft tests and edge cases for this SQL query; identify required schema and database assumptions."_s, true,
           false}}},
        {{u"jwt"_s},
         {{u"Explain claims"_s, u"Understand token fields"_s,
           u"Explain the decoded JWT claims without claiming signature validity."_s, false, false},
          {u"Debug authentication"_s, u"Check expiry and audience"_s,
           u"Suggest authentication debugging checks for these JWT claims, without displaying token secrets."_s, false,
           false},
          {u"Security review"_s, u"Identify evidence and missing checks"_s,
           u"Review JWT risks visible in the data; distinguish decoding from verification."_s, false, false}}},
        {{u"curl"_s, u"http request"_s, u"http response"_s},
         {{u"Explain request"_s, u"Method, headers and body"_s, u"Explain this HTTP request or response. Never execute it."_s,
           false, false},
          {u"Review issues"_s, u"Auth, status and headers"_s,
           u"Review the available HTTP data for errors, CORS, authentication and cache issues."_s, false, false},
          {u"Generate tests"_s, u"Assert status and body"_s,
           u"Write a JavaScript test using fetch and node:assert that sends this request and asserts the status code and "
           u"the key fields of the JSON body. Use a placeholder for any token."_s,
           true, false}}},
        {{u"regex"_s},
         {{u"Explain pattern"_s, u"Walk through matching rules"_s,
           u"Explain this regular expression and its matching behavior."_s, false, false},
          {u"Generate test cases"_s, u"Positive and negative examples"_s,
           u"Generate positive and negative test cases for this regular expression."_s, true, false},
          {u"Find edge cases"_s, u"Check ambiguity and performance"_s,
           u"Review edge cases and potential performance concerns in this regular expression."_s, false, false}}},
    };
    return groups;
}

} // namespace

AISuggestionStore::Tasks AISuggestionStore::fallbackTasks(const AISuggestionContext &context)
{
    // `JSON` and `Json` both become `json` and find the first group, while a longer label such as
    // `JSON lines` equals no entry and gets the general set below.
    const QString label = context.format.toLower();
    for (const FallbackGroup &group : fallbackGroups()) {
        if (group.labels.contains(label))
            return group.tasks;
    }
    // The general texts take the label as it came, not the lowered copy, so `YAML` gives `Explain
    // this YAML content using only the available evidence.` Since these three fit any format, an
    // unknown label still yields a full set.
    const QString &format = context.format;
    return {
        {u"Explain this content"_s, u"Understand the inspected data"_s,
         u"Explain this %1 content using only the available evidence."_s.arg(format), false, false},
        {u"Find possible issues"_s, u"Review inconsistencies and risks"_s,
         u"Review this %1 content for inconsistencies, risks and missing context."_s.arg(format), false, false},
        {u"Suggest next steps"_s, u"Useful follow-up checks"_s,
         u"Suggest three useful follow-up checks or actions for this %1 content. Do not execute anything."_s.arg(format),
         false, false},
    };
}

// Rejects a list by its size first, then for repeated questions, then for a task outside its
// limits. An empty list fails on size. Six tasks pass although top-ups stop at mostTasks, so a
// first list of six is shown whole and never topped up.
bool AISuggestionStore::validateSuggestions(const Tasks &tasks)
{
    if (tasks.size() < 3 || tasks.size() > 6)
        return false;
    // The store records used chips by question, so two tasks sharing one would be used up
    // together. Three tasks with two equal questions leave a set of two, and 2 != 3 rejects the
    // list. Repeated titles are not looked for here.
    QSet<QString> questions;
    for (const AISuggestedTask &task : tasks)
        questions.insert(task.question);
    if (questions.size() != tasks.size())
        return false;
    return std::ranges::all_of(tasks, &AISuggestedTask::isValidSuggestion);
}

} // namespace WorkspaceFeature
