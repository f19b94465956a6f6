/*
 * Checks the AI action lookup through its two static functions, actions(kind, signals) and
 * instruction(id), against expectations written out by hand. The whole-table slots walk
 * catalogue(), fetch each key through tableActions() and compare ids, titles, order, task text and
 * totals. The data-driven slots then pin single cases: how an id picks its instruction sentence,
 * exact reasons, aliases, and the actions that signals put in front. The slots share only constant
 * data, so they can run alone, but the threaded one has to come before any other lookup to meet an
 * unbuilt table.
 */
#include "Engines/AI/QelAIActionCatalog.h"

#include <QSet>
#include <QTest>

#include <thread>

using namespace DesktopWorkspace;

namespace {

using Pairs = QList<std::pair<QString, QString>>;

// Every key of the catalogue with its actions as id and title, in table order.
const QList<std::pair<QString, Pairs>> &catalogue()
{
    // Built on the first call and kept for the whole run. Changing a key, id, title or position in
    // the catalogue means changing its row here, plus the totals and tallies asserted below. Row
    // order matters in one place: the keys collected for summarize_text are compared as Text, then
    // Text Tools, which is the order of these rows.
    static const QList<std::pair<QString, Pairs>> rows{
        {u"JSON"_qs, {{u"explain_json"_qs, u"Explain Structure"_qs}, {u"find_anomalies"_qs, u"Find Anomalies"_qs}, {u"generate_json_schema"_qs, u"Suggest Schema"_qs}, {u"suggest_validations"_qs, u"Suggest Validations"_qs}, {u"generate_mock_data"_qs, u"Create Mock Data"_qs}, {u"generate_json_examples"_qs, u"Generate Examples"_qs}, {u"generate_json_tests"_qs, u"Generate Test Cases"_qs}}},
        {u"JWT"_qs, {{u"explain_claims"_qs, u"Explain Claims"_qs}, {u"debug_auth"_qs, u"Find Security Misconfigurations"_qs}, {u"review_jwt_security"_qs, u"Suggest Validation Rules"_qs}}},
        {u"cURL"_qs, {{u"explain_request"_qs, u"Explain Request"_qs}, {u"review_request"_qs, u"Review Security"_qs}, {u"debug_curl_http"_qs, u"Debug HTTP Errors"_qs}, {u"generate_api_examples"_qs, u"Generate API Examples"_qs}, {u"convert_curl_code"_qs, u"Convert to Code"_qs}, {u"generate_http_tests"_qs, u"Generate Test Cases"_qs}}},
        {u"HTTP Request"_qs, {{u"explain_http_request"_qs, u"Explain Request"_qs}, {u"review_headers"_qs, u"Review Headers"_qs}, {u"generate_request_tests"_qs, u"Generate Test Cases"_qs}}},
        {u"HTTP Response"_qs, {{u"explain_http_error"_qs, u"Explain Error"_qs}, {u"diagnose_http_failure"_qs, u"Diagnose Failure"_qs}, {u"debug_http_response"_qs, u"Suggest Debug Steps"_qs}}},
        {u"Logs"_qs, {{u"summarize_incident"_qs, u"Error Digest"_qs}, {u"investigate_panic"_qs, u"Panic Investigator"_qs}, {u"debug_logs"_qs, u"Suggest Debug Steps"_qs}, {u"find_root_causes"_qs, u"Find Possible Causes"_qs}, {u"build_log_timeline"_qs, u"Correlate Events"_qs}}},
        {u"SQL"_qs, {{u"explain_query"_qs, u"Explain Query"_qs}, {u"review_performance"_qs, u"Performance Risks"_qs}, {u"suggest_indexes"_qs, u"Suggest Indexes"_qs}, {u"generate_optimized_sql"_qs, u"Optimize SQL"_qs}}},
        {u"SQL EXPLAIN"_qs, {{u"find_plan_bottlenecks"_qs, u"Find Bottlenecks"_qs}, {u"explain_query_plan"_qs, u"Explain Plan"_qs}, {u"suggest_plan_optimizations"_qs, u"Suggest Optimizations"_qs}}},
        {u"YAML"_qs, {{u"explain_yaml"_qs, u"Explain Config"_qs}, {u"review_yaml_risks"_qs, u"Detect Risks"_qs}, {u"compare_yaml"_qs, u"Compare Environments"_qs}}},
        {u"XML"_qs, {{u"explain_xml"_qs, u"Explain Structure"_qs}, {u"review_xml_issues"_qs, u"Detect Issues"_qs}, {u"generate_xml_schema"_qs, u"Generate Schema"_qs}}},
        {u"CSV"_qs, {{u"analyze_csv_columns"_qs, u"Analyze Columns"_qs}, {u"review_csv_quality"_qs, u"Find Data Issues"_qs}, {u"suggest_csv_validations"_qs, u"Suggest Validations"_qs}}},
        {u"Regex"_qs, {{u"explain_pattern"_qs, u"Explain Regex"_qs}, {u"generate_regex_tests"_qs, u"Generate Test Cases"_qs}, {u"generate_regex"_qs, u"Generate Regex from Description"_qs}, {u"review_redos_risk"_qs, u"ReDoS Risk Review"_qs}, {u"regex_edge_cases"_qs, u"Find Edge Cases"_qs}}},
        {u".env"_qs, {{u"explain_env"_qs, u"Explain Configuration"_qs}, {u"review_env_security"_qs, u"Detect Misconfiguration"_qs}, {u"mask_env_secrets"_qs, u"Mask Secrets"_qs}, {u"compare_env"_qs, u"Compare Environments"_qs}}},
        {u"Cron"_qs, {{u"explain_schedule"_qs, u"Explain Schedule"_qs}, {u"cron_edge_cases"_qs, u"Check Timezone Risks"_qs}, {u"generate_cron_examples"_qs, u"Generate Examples"_qs}}},
        {u"OpenAPI"_qs, {{u"explain_endpoints"_qs, u"Explain Endpoint"_qs}, {u"generate_contract_tests"_qs, u"Generate Test Cases"_qs}, {u"compare_api_impact"_qs, u"API Diff Impact"_qs}, {u"generate_api_client"_qs, u"Generate Go/TS Client"_qs}, {u"review_contract"_qs, u"Review Contract"_qs}}},
        {u"Code Snippet"_qs, {{u"explain_code"_qs, u"Explain Code"_qs}, {u"review_code_bugs"_qs, u"Find Potential Bugs"_qs}, {u"generate_code_tests"_qs, u"Generate Tests"_qs}}},
        {u"Stack Trace"_qs, {{u"explain_exception"_qs, u"Explain Exception"_qs}, {u"find_exception_causes"_qs, u"Identify Possible Causes"_qs}, {u"debug_exception"_qs, u"Debug Checklist"_qs}}},
        {u"Diff"_qs, {{u"explain_diff"_qs, u"Explain Changes"_qs}, {u"review_diff"_qs, u"Spot Breaking Changes"_qs}, {u"summarize_diff_impact"_qs, u"Summarize Impact"_qs}, {u"generate_changelog"_qs, u"Generate Changelog"_qs}, {u"generate_diff_tests"_qs, u"Generate Regression Tests"_qs}}},
        {u"Text"_qs, {{u"summarize_text"_qs, u"Summarize Text"_qs}, {u"extract_structured_data"_qs, u"Extract Structured Data"_qs}, {u"translate_text"_qs, u"Translate"_qs}}},
        {u"OCR Error"_qs, {{u"explain_ocr_error"_qs, u"Explain Error"_qs}, {u"suggest_ocr_fixes"_qs, u"Suggest Fixes"_qs}, {u"generate_bug_report"_qs, u"Create Bug Report"_qs}}},
        {u"OCR Terminal"_qs, {{u"explain_terminal_output"_qs, u"Explain Output"_qs}, {u"find_terminal_errors"_qs, u"Find Errors"_qs}, {u"extract_terminal_commands"_qs, u"Extract Commands"_qs}}},
        {u"OCR Code"_qs, {{u"explain_code_image"_qs, u"Explain Code"_qs}, {u"review_code_image"_qs, u"Review Code"_qs}, {u"generate_code_image_tests"_qs, u"Generate Tests"_qs}}},
        {u"OCR Table"_qs, {{u"extract_ocr_table"_qs, u"Extract Table"_qs}, {u"convert_ocr_csv"_qs, u"Convert to CSV"_qs}, {u"analyze_ocr_data"_qs, u"Analyze Data"_qs}}},
        {u"OCR UI"_qs, {{u"describe_screen"_qs, u"Describe Screen"_qs}, {u"generate_ui_documentation"_qs, u"Generate Documentation"_qs}, {u"review_ui_text"_qs, u"Review UI Text"_qs}}},
        {u"OCR Receipt"_qs, {{u"extract_receipt_fields"_qs, u"Extract Fields"_qs}, {u"convert_receipt_json"_qs, u"Convert to JSON"_qs}, {u"check_receipt_totals"_qs, u"Check Totals"_qs}}},
        {u"OCR Documentation"_qs, {{u"summarize_documentation"_qs, u"Summarize"_qs}, {u"extract_key_points"_qs, u"Extract Key Points"_qs}, {u"translate_documentation"_qs, u"Translate"_qs}}},
        {u"OCR Config"_qs, {{u"explain_config_image"_qs, u"Explain Config"_qs}, {u"review_config_image"_qs, u"Review Risks"_qs}, {u"extract_config_image"_qs, u"Extract Config"_qs}}},
        {u"OCR Chat"_qs, {{u"summarize_discussion"_qs, u"Summarize Discussion"_qs}, {u"extract_chat_tasks"_qs, u"Extract Action Items"_qs}, {u"generate_chat_reply"_qs, u"Draft Reply"_qs}}},
        {u"Crypto"_qs, {{u"explain_crypto_algorithm"_qs, u"Explain Algorithm"_qs}, {u"review_crypto_configuration"_qs, u"Identify Weak Configuration"_qs}, {u"suggest_crypto_migration"_qs, u"Migration Suggestions"_qs}}},
        {u"Certificate"_qs, {{u"explain_certificate_chain"_qs, u"Explain Certificate Chain"_qs}, {u"diagnose_tls_failure"_qs, u"Diagnose TLS Failures"_qs}, {u"suggest_certificate_fixes"_qs, u"Suggest Fixes"_qs}}},
        {u"URL"_qs, {{u"explain_url"_qs, u"Explain URL"_qs}, {u"review_url_parameters"_qs, u"Find Suspicious Parameters"_qs}, {u"explain_redirects"_qs, u"Explain Redirects"_qs}}},
        {u"Encoding"_qs, {{u"explain_encoding"_qs, u"Explain Encoding"_qs}, {u"detect_double_encoding"_qs, u"Detect Double Encoding"_qs}, {u"suggest_transformation"_qs, u"Suggest Transformation"_qs}}},
        {u"Data Converter"_qs, {{u"explain_data_mapping"_qs, u"Explain Mapping"_qs}, {u"review_conversion_loss"_qs, u"Detect Data Loss"_qs}, {u"suggest_target_schema"_qs, u"Suggest Target Schema"_qs}}},
        {u"Date & Time"_qs, {{u"explain_timezone"_qs, u"Explain Timezone"_qs}, {u"interpret_schedule"_qs, u"Interpret Schedule"_qs}, {u"detect_date_ambiguity"_qs, u"Detect Date Ambiguity"_qs}}},
        {u"Color"_qs, {{u"suggest_color_palette"_qs, u"Suggest Color Palette"_qs}, {u"explain_color_contrast"_qs, u"Explain Contrast"_qs}, {u"suggest_accessible_colors"_qs, u"Suggest Accessible Colors"_qs}}},
        {u"Units"_qs, {{u"explain_units"_qs, u"Explain Units"_qs}, {u"interpret_ambiguous_units"_qs, u"Interpret Ambiguous Inputs"_qs}, {u"suggest_unit_conversion"_qs, u"Suggest Conversion"_qs}}},
        {u"Generators"_qs, {{u"generate_fixture_data"_qs, u"Generate Mock Data"_qs}, {u"suggest_generator_tests"_qs, u"Suggest Test Scenarios"_qs}, {u"generate_structured_fixtures"_qs, u"Generate Structured Fixtures"_qs}}},
        {u"Text Tools"_qs, {{u"summarize_text"_qs, u"Summarize"_qs}, {u"extract_entities"_qs, u"Extract Entities"_qs}, {u"rewrite_text"_qs, u"Rewrite"_qs}, {u"classify_text"_qs, u"Classify"_qs}, {u"convert_text_structured"_qs, u"Convert to Structured Data"_qs}}},
        {u"TOML"_qs, {{u"explain_toml"_qs, u"Explain Config"_qs}, {u"review_toml"_qs, u"Review Configuration"_qs}, {u"generate_toml_examples"_qs, u"Generate Examples"_qs}}},
        {u"JSON Schema Validator"_qs, {{u"explain_schema_errors"_qs, u"Explain Errors"_qs}, {u"suggest_schema_correction"_qs, u"Suggest Schema Fixes"_qs}, {u"generate_schema_cases"_qs, u"Generate Test Cases"_qs}}},
        {u"GraphQL Inspector"_qs, {{u"explain_graphql"_qs, u"Explain Query"_qs}, {u"review_graphql_variables"_qs, u"Review Variables"_qs}, {u"generate_graphql_cases"_qs, u"Generate Test Cases"_qs}}},
        {u"JSONPath / JMESPath"_qs, {{u"explain_data_query"_qs, u"Explain Expression"_qs}, {u"suggest_data_query"_qs, u"Suggest Query"_qs}, {u"debug_data_query"_qs, u"Debug Empty Results"_qs}}},
        {u"XPath Tester"_qs, {{u"explain_xpath"_qs, u"Explain XPath"_qs}, {u"suggest_xpath"_qs, u"Suggest XPath"_qs}, {u"review_xpath_matches"_qs, u"Review Matches"_qs}}},
        {u"Markdown Preview"_qs, {{u"review_markdown"_qs, u"Review Writing"_qs}, {u"summarize_markdown"_qs, u"Summarize"_qs}, {u"generate_markdown_outline"_qs, u"Suggest Outline"_qs}}},
        {u"HTML Formatter"_qs, {{u"explain_html"_qs, u"Explain Markup"_qs}, {u"review_html_accessibility"_qs, u"Review Accessibility"_qs}, {u"generate_html_example"_qs, u"Generate Example"_qs}}},
        {u"HTTP Request / Response Inspector"_qs, {{u"explain_raw_http"_qs, u"Explain Message"_qs}, {u"debug_raw_http"_qs, u"Debug HTTP Errors"_qs}, {u"review_raw_http_cache"_qs, u"Review Caching"_qs}}},
        {u"Webhook Inspector"_qs, {{u"explain_webhook"_qs, u"Explain Webhook"_qs}, {u"review_webhook_signature"_qs, u"Review Signature Checks"_qs}, {u"generate_webhook_tests"_qs, u"Generate Test Cases"_qs}}},
        {u"IP & CIDR Calculator"_qs, {{u"explain_cidr"_qs, u"Explain Subnet"_qs}, {u"review_ip_range"_qs, u"Review Range"_qs}, {u"generate_cidr_examples"_qs, u"Generate Examples"_qs}}},
        {u"HTTP Status Reference"_qs, {{u"explain_status"_qs, u"Explain Status"_qs}, {u"debug_status"_qs, u"Suggest Checks"_qs}, {u"review_cache_directives"_qs, u"Explain Cache Controls"_qs}}},
        {u"MIME Type Inspector"_qs, {{u"explain_mime"_qs, u"Explain Content Type"_qs}, {u"review_content_type"_qs, u"Review Mismatch"_qs}, {u"suggest_mime_headers"_qs, u"Suggest Headers"_qs}}},
        {u"Secret Scanner / Redactor"_qs, {{u"explain_secret_findings"_qs, u"Explain Findings"_qs}, {u"review_redaction"_qs, u"Review Redaction"_qs}, {u"suggest_secret_remediation"_qs, u"Suggest Next Steps"_qs}}},
        {u"OAuth/OIDC Inspector"_qs, {{u"explain_oauth_flow"_qs, u"Explain Flow"_qs}, {u"review_oidc_configuration"_qs, u"Review Configuration"_qs}, {u"generate_oauth_checks"_qs, u"Generate Test Cases"_qs}}},
        {u"PEM / ASN.1 Inspector"_qs, {{u"explain_asn1"_qs, u"Explain Structure"_qs}, {u"review_pem_format"_qs, u"Review Format"_qs}, {u"explain_pem_usage"_qs, u"Explain Usage"_qs}}},
        {u"HMAC Generator"_qs, {{u"explain_hmac"_qs, u"Explain HMAC"_qs}, {u"review_hmac_checks"_qs, u"Review Verification"_qs}, {u"generate_hmac_examples"_qs, u"Generate Examples"_qs}}},
        {u"UUID / ULID Inspector"_qs, {{u"explain_identifier"_qs, u"Explain Identifier"_qs}, {u"review_identifier_usage"_qs, u"Review Usage"_qs}, {u"generate_identifier_cases"_qs, u"Generate Test Cases"_qs}}},
        {u"Docker Compose Inspector"_qs, {{u"explain_compose"_qs, u"Explain Services"_qs}, {u"review_compose"_qs, u"Review Configuration"_qs}, {u"generate_compose_checks"_qs, u"Suggest Checks"_qs}}},
        {u"Kubernetes YAML Inspector"_qs, {{u"explain_manifest"_qs, u"Explain Resources"_qs}, {u"review_kubernetes"_qs, u"Review Configuration"_qs}, {u"generate_manifest_checks"_qs, u"Suggest Checks"_qs}}},
        {u".env Diff & Validator"_qs, {{u"explain_environment_diff"_qs, u"Explain Differences"_qs}, {u"review_environment_keys"_qs, u"Find Missing Keys"_qs}, {u"generate_environment_template"_qs, u"Generate Template"_qs}}},
        {u"Unix Permissions Calculator"_qs, {{u"explain_permissions"_qs, u"Explain Mode"_qs}, {u"review_permissions"_qs, u"Review Access"_qs}, {u"suggest_permission_mode"_qs, u"Suggest Mode"_qs}}},
        {u"Git Patch Viewer"_qs, {{u"explain_patch"_qs, u"Explain Changes"_qs}, {u"review_patch"_qs, u"Review Risks"_qs}, {u"generate_patch_tests"_qs, u"Suggest Tests"_qs}}},
        {u"Timestamp Extractor"_qs, {{u"explain_timestamps"_qs, u"Explain Timestamps"_qs}, {u"review_timezone_ambiguity"_qs, u"Find Ambiguity"_qs}, {u"generate_timeline"_qs, u"Build Timeline"_qs}}},
    };
    // Handing out a reference is fine because the list is static; callers iterate over it without
    // copying all the rows.
    return rows;
}

// Reduces actions to the type the expected rows use, so one QCOMPARE covers membership, order and
// titles together. The reason and task texts are dropped here and checked on their own.
Pairs idsAndTitles(const QList<QelAIAction> &actions)
{
    Pairs pairs;
    for (const QelAIAction &action : actions)
        pairs.append({action.id, action.title});
    return pairs;
}

// Keeps only the ids, in list order, for the lookup cases where the question is which actions come
// back and in what sequence.
QStringList ids(const QList<QelAIAction> &actions)
{
    QStringList list;
    for (const QelAIAction &action : actions)
        list.append(action.id);
    return list;
}

// The table's own actions of a key, without the image-text review the lookup appends.
QList<QelAIAction> tableActions(const QString &key)
{
    // Empty signals keep the signal-driven actions out, so what comes back is the key's own rows
    // plus, for image-text keys, the review at the end.
    QList<QelAIAction> actions = QelAIActionCatalog::actions(key, {});
    // For "OCR Error" the lookup gives four actions ending in review_ocr_text, and dropping the
    // last leaves the three of the table. The argument must be a real key, not an alias: "OCR
    // Unknown" resolves to Text and gets no review, so it would lose translate_text here, while
    // "Error Screenshot" does get one and would keep it. removeLast() also needs a list that is
    // not empty.
    if (key.startsWith(u"OCR"))
        actions.removeLast();
    return actions;
}

// The sentence instruction() returns when no more specific one applies. It is spelled out in full,
// so the rows that use it check the whole sentence and not just its opening words.
const QString concise = u"Keep the explanation concise and grounded in the supplied evidence; state missing context."_qs;

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the rows for the slot of the same name, which then runs once per
// row.
class TestQelAIActionCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, so that the threads race to build the table.
    void concurrentFirstUseGivesOneTable()
    {
        // One result slot per thread, so each thread writes to its own element and the test needs
        // no lock.
        QList<QelAIAction> results[8];
        std::vector<std::thread> threads;
        // The lambda captures the array element itself, not the loop variable, so the reference
        // stays valid after the iteration ends and until the threads are joined.
        for (auto &result : results)
            threads.emplace_back([&result] { result = QelAIActionCatalog::actions(u"OpenAPI", {}); });
        // All threads are joined before anything is compared. The join makes their writes visible
        // here, and a failing QCOMPARE returns from the slot at once, which would otherwise
        // destroy a joinable std::thread and terminate the program.
        for (std::thread &thread : threads)
            thread.join();
        // Only agreement between the threads is checked, with the first result as the yardstick.
        // Whether the OpenAPI actions are the right ones is left to the next slot.
        for (const auto &result : results)
            QCOMPARE(result, results[0]);
    }
    void everyKeyListsItsActionsInOrder()
    {
        qsizetype total = 0;
        // Maps each id to the keys it was found under, so that an id used twice shows up as a list
        // longer than one.
        QHash<QString, QStringList> keysOfId;
        for (const auto &[key, expected] : catalogue()) {
            const QList<QelAIAction> actions = tableActions(key);
            // Comparing whole lists catches a missing, extra, renamed or moved action in one step.
            QCOMPARE(idsAndTitles(actions), expected);
            // Every key offers between three and seven actions. JSON sits at the upper bound with
            // seven; a key such as JWT sits at the lower one with three.
            QVERIFY2(actions.size() >= 3 && actions.size() <= 7, qPrintable(key));
            for (const QelAIAction &action : actions) {
                // The final full stop matters because the task text puts the instruction straight
                // after the reason with a single space; without it the two sentences would run
                // together.
                QVERIFY2(!action.reason.isEmpty() && action.reason.endsWith(u'.'), qPrintable(action.id));
                // Fixes how a task is composed: reason, one space, then the instruction chosen by
                // the id. The expected value calls instruction() itself, so this proves the
                // joining, while the wording is pinned by the instruction and explainJSONTask
                // slots.
                QCOMPARE(action.task, action.reason + u' ' + QelAIActionCatalog::instruction(action.id));
                keysOfId[action.id].append(key);
            }
            total += actions.size();
        }
        // These two totals guard the expected table as well as the lookup: a row lost from both by
        // the same edit would still pass the comparisons above, but not these counts.
        QCOMPARE(catalogue().size(), 61);
        QCOMPARE(total, 202);
        // Ids are unique across the table but for the two summaries.
        for (auto it = keysOfId.cbegin(); it != keysOfId.cend(); ++it) {
            // summarize_text is shared by Text and Text Tools with different titles and reasons,
            // so an id alone does not identify an action; the key is needed too.
            if (it.key() == u"summarize_text")
                QCOMPARE(it.value(), (QStringList{u"Text"_qs, u"Text Tools"_qs}));
            else
                QVERIFY2(it.value().size() == 1, qPrintable(it.key()));
        }
    }

    // Sorts each action of the table by the instruction sentence its id receives and compares the
    // group sizes. A change in the matching rules that moves even one id from one sentence to
    // another shifts two of the counts.
    void instructionsFallAsTallied()
    {
        // Opening words are enough to tell the sentences apart, as none of these is the beginning
        // of another. The assertions below refer to them by index, so inserting or moving an entry
        // means renumbering those.
        const QStringList order{u"Return a copyable fenced schema"_qs, u"Return concrete test cases"_qs,
                                u"Return structured JSON or a table"_qs, u"For each finding"_qs,
                                u"Return changes and potential impact"_qs, u"Return observations"_qs,
                                u"Return copyable fenced output"_qs, u"Keep the explanation concise"_qs};
        QHash<QString, int> tally;
        for (const auto &[key, expected] : catalogue()) {
            // Counts actions, not distinct ids: summarize_text is visited under both of its keys
            // and adds two to its group, which keeps the sum equal to the 202 actions of the
            // table.
            for (const QelAIAction &action : tableActions(key)) {
                const QString sentence = QelAIActionCatalog::instruction(action.id);
                const auto found = std::ranges::find_if(order, [&](const QString &start) { return sentence.startsWith(start); });
                // Fails with the sentence itself when it opens like none of the known ones. The
                // check must come before the dereference below, since find_if returns end() in
                // that case.
                QVERIFY2(found != order.end(), qPrintable(sentence));
                ++tally[*found];
            }
        }
        // The eight counts add up to 202: 94 + 39 + 29 + 12 + 11 + 8 + 6 + 3. An action added to
        // the table therefore raises exactly one of them along with the total. value() gives 0 for
        // a sentence that never occurred, so an empty group shows as a wrong count.
        QCOMPARE(tally.value(order[7]), 94);
        QCOMPARE(tally.value(order[3]), 39);
        QCOMPARE(tally.value(order[6]), 29);
        QCOMPARE(tally.value(order[5]), 12);
        QCOMPARE(tally.value(order[1]), 11);
        // Eight ids of the table begin with "extract", from extract_structured_data to
        // extract_entities, which is the size of this group.
        QCOMPARE(tally.value(order[2]), 8);
        // Six ids contain "schema", the same number as this group. Among them is
        // generate_schema_cases, although its title is "Generate Test Cases": the choice goes by
        // the id, and the title is not passed in.
        QCOMPARE(tally.value(order[0]), 6);
        QCOMPARE(tally.value(order[4]), 3);
    }

    // Several ids contain more than one telling word, so these rows fix which one wins, and also
    // which ids get no special sentence at all.
    void instruction_data()
    {
        // Column names and types have to agree with the QFETCH lines of the slot below, which look
        // them up by name at run time; the compiler does not notice a mismatch.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("starts");
        // The id holds both "generate" and "schema". The schema sentence has to win, or the model
        // would be asked for generic fenced output instead.
        QTest::addRow("schema before generate") << u"generate_json_schema"_qs << u"Return a copyable fenced schema, identify"_qs;
        QTest::addRow("test before generate") << u"generate_json_tests"_qs << u"Return concrete test cases"_qs;
        // Although this id is about conversion, "review" decides, so the answer is a list of
        // findings with severity and not converted output.
        QTest::addRow("review before convert") << u"review_conversion_loss"_qs << u"For each finding include severity"_qs;
        QTest::addRow("cause") << u"find_root_causes"_qs << u"Return observations, unverified hypotheses"_qs;
        // Masking has no sentence of its own. The request for a copyable template is carried by
        // the action's reason, and the general sentence just follows it.
        QTest::addRow("mask") << u"mask_env_secrets"_qs << concise;
        QTest::addRow("summary") << u"summarize_text"_qs << concise;
        QTest::addRow("url") << u"explain_url"_qs << concise;
        QTest::addRow("xpath") << u"suggest_xpath"_qs << concise;
        // detect_double_encoding reads like a review but falls through to the general sentence,
        // unlike ids with "review" in them.
        QTest::addRow("detect is no word") << u"detect_double_encoding"_qs << concise;
        // This id is not in the table and still gets an answer, because instruction() works on the
        // text of the id alone. With the capital letters neither "generate" nor "schema" matches,
        // which leaves the general sentence.
        QTest::addRow("case-sensitive") << u"Generate_Schema"_qs << concise;
    }
    void instruction()
    {
        QFETCH(QString, id);
        QFETCH(QString, starts);
        // The qualified name is needed, since a plain instruction() would mean this slot. Only the
        // start is compared, so most rows leave the rest of the sentence free to change; on
        // failure the full sentence is printed.
        QVERIFY2(QelAIActionCatalog::instruction(id).startsWith(starts), qPrintable(QelAIActionCatalog::instruction(id)));
    }

    // Pins the exact wording of reasons that limit what the model may claim or do, such as not
    // treating a decoded token as verified. Each row names the key as well as the id, because a
    // reason belongs to the pair. Rewording one of these in the catalogue has to be repeated here.
    void tellingReasons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("reason");
    QTest::addRow("generate_mock_data") << u"JSON"_qs << u"generate_mock_data"_qs << u"Generate three synthetic records matching this structure; never reuse personal data or secrets."_qs;
    QTest::addRow("explain_claims") << u"JWT"_qs << u"explain_claims"_qs << u"Explain decoded JWT claims; signature validity is unknown and must never be inferred."_qs;
    QTest::addRow("debug_auth") << u"JWT"_qs << u"debug_auth"_qs << u"Review possible authentication issues from decoded claims. Never treat decoding as cryptographic verification."_qs;
    QTest::addRow("debug_curl_http") << u"cURL"_qs << u"debug_curl_http"_qs << u"Explain supplied HTTP failure evidence and suggest checks. If no response is supplied, request the status and redacted response."_qs;
    QTest::addRow("convert_curl_code") << u"cURL"_qs << u"convert_curl_code"_qs << u"Convert the parsed request into Go and TypeScript examples with placeholder credentials and error handling; never execute them."_qs;
    QTest::addRow("summarize_incident") << u"Logs"_qs << u"summarize_incident"_qs << u"Group visible errors and warnings; do not infer unseen impact."_qs;
    QTest::addRow("find_root_causes") << u"Logs"_qs << u"find_root_causes"_qs << u"Rank plausible causes with quoted log evidence and mark all hypotheses as unverified."_qs;
    QTest::addRow("review_performance") << u"SQL"_qs << u"review_performance"_qs << u"Review possible bottlenecks. Require EXPLAIN and statistics before making performance conclusions."_qs;
    QTest::addRow("generate_optimized_sql") << u"SQL"_qs << u"generate_optimized_sql"_qs << u"Propose copyable SQL preserving query semantics. State dialect assumptions, tradeoffs and how to compare EXPLAIN plans; never claim a measured improvement."_qs;
    QTest::addRow("find_plan_bottlenecks") << u"SQL EXPLAIN"_qs << u"find_plan_bottlenecks"_qs << u"Identify possible bottlenecks using the supplied plan evidence; distinguish estimates from measured execution."_qs;
    QTest::addRow("generate_regex") << u"Regex"_qs << u"generate_regex"_qs << u"Generate a JavaScript ECMAScript regex from the supplied requirements with flags and positive and negative examples. Ask for the desired matching behavior if missing."_qs;
    QTest::addRow("review_redos_risk") << u"Regex"_qs << u"review_redos_risk"_qs << u"Review nested quantifiers, overlapping alternatives and input bounds for possible catastrophic backtracking. Do not claim measured runtime or execute the pattern."_qs;
    QTest::addRow("explain_env") << u".env"_qs << u"explain_env"_qs << u"Explain likely purposes based on variable names; all values are hidden."_qs;
    // Here reason and instruction do different jobs: the task reads as this text, a space, and
    // then the general "Keep the explanation concise" sentence, so the template is requested only
    // by the reason.
    QTest::addRow("mask_env_secrets") << u".env"_qs << u"mask_env_secrets"_qs << u"Return a copyable environment template preserving visible variable names and replacing all values with placeholders. Original values are unavailable."_qs;
    QTest::addRow("compare_api_impact") << u"OpenAPI"_qs << u"compare_api_impact"_qs << u"Compare two supplied OpenAPI versions for endpoint, schema and authentication changes and compatibility impact. Request the other version if missing."_qs;
    QTest::addRow("generate_api_client") << u"OpenAPI"_qs << u"generate_api_client"_qs << u"Generate Go and TypeScript clients for visible endpoints with types, error handling and placeholder credentials. State dependencies and unresolved references; never run generated code."_qs;
    QTest::addRow("translate_text") << u"Text"_qs << u"translate_text"_qs << u"Ask for the target language if it is not provided, then translate the supplied text."_qs;
    QTest::addRow("check_receipt_totals") << u"OCR Receipt"_qs << u"check_receipt_totals"_qs << u"Check visible arithmetic and state missing line items, taxes or recognition uncertainty."_qs;
    QTest::addRow("generate_chat_reply") << u"OCR Chat"_qs << u"generate_chat_reply"_qs << u"Draft a reply grounded in the supplied discussion; never send it."_qs;
    QTest::addRow("explain_crypto_algorithm") << u"Crypto"_qs << u"explain_crypto_algorithm"_qs << u"Explain the configured hash algorithms or AES-256-GCM, their purposes and limitations. Plaintext, keys and nonces are not supplied."_qs;
    QTest::addRow("explain_redirects") << u"URL"_qs << u"explain_redirects"_qs << u"Explain visible redirect parameters. Actual redirects require supplied response headers or a redirect trace; never fetch the URL."_qs;
    QTest::addRow("suggest_accessible_colors") << u"Color"_qs << u"suggest_accessible_colors"_qs << u"Suggest foreground and background pairs with target WCAG contrast ratios. Mark ratios unverified unless supplied by the app and request text size if absent."_qs;
    QTest::addRow("generate_fixture_data") << u"Generators"_qs << u"generate_fixture_data"_qs << u"Generate synthetic mock records for the supplied generator context or requested schema. Ask for missing fields; never generate production credentials."_qs;
    QTest::addRow("explain_webhook") << u"Webhook Inspector"_qs << u"explain_webhook"_qs << u"Explain imported webhook headers and payload. Signing keys are never supplied to AI."_qs;
    QTest::addRow("explain_secret_findings") << u"Secret Scanner / Redactor"_qs << u"explain_secret_findings"_qs << u"Explain masked potential credential and PII findings without requesting original values."_qs;
    QTest::addRow("explain_asn1") << u"PEM / ASN.1 Inspector"_qs << u"explain_asn1"_qs << u"Explain only the supplied PEM labels and DER metadata. Private key material is omitted."_qs;
    QTest::addRow("explain_hmac") << u"HMAC Generator"_qs << u"explain_hmac"_qs << u"Explain HMAC-SHA256 and its use in the supplied context; key, message and digest values are omitted."_qs;
    QTest::addRow("explain_environment_diff") << u".env Diff & Validator"_qs << u"explain_environment_diff"_qs << u"Compare only supplied environment key names. All values are hidden."_qs;
    QTest::addRow("suggest_permission_mode") << u"Unix Permissions Calculator"_qs << u"suggest_permission_mode"_qs << u"Suggest least-privilege permission choices for the stated use case; never change files."_qs;
        QTest::addRow("explain_json") << u"JSON"_qs << u"explain_json"_qs << u"Explain JSON fields and nesting without inventing a schema."_qs;
    }
    void tellingReasons()
    {
        QFETCH(QString, key);
        QFETCH(QString, id);
        QFETCH(QString, reason);
        // Held in a local because the iterator found below points into it; searching a temporary
        // list would leave nothing valid to dereference.
        const QList<QelAIAction> actions = QelAIActionCatalog::actions(key, {});
        const auto found = std::ranges::find(actions, id, &QelAIAction::id);
        // Stops the row when the id is not listed under the key, before found is dereferenced.
        QVERIFY(found != actions.end());
        QCOMPARE(found->reason, reason);
    }

    // One complete task written out literally, without calling instruction() for the expected
    // text, so a mistake in the joining or in either part cannot cancel itself out. It relies on
    // explain_json being the first JSON action.
    void explainJSONTask()
    {
        QCOMPARE(QelAIActionCatalog::actions(u"JSON", {}).front().task,
                 u"Explain JSON fields and nesting without inventing a schema. Keep the explanation concise and grounded "
                 "in the supplied evidence; state missing context."_qs);
    }

    // Each row pairs a kind that has no actions of its own with the key whose actions it borrows.
    void aliases_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        // Kinds match as whole names, not by prefix: "JSON Lines" leads to Logs and not to JSON,
        // and "UUID" leads to Generators while "UUID / ULID Inspector" is a key in its own right.
        const std::pair<const char *, const char *> pairs[] = {
            {"Base64", "Encoding"}, {"Timestamp", "Date & Time"}, {"UUID", "Generators"}, {"HTTP", "HTTP Request"},
            {"Markdown", "Text"}, {"JSON Lines", "Logs"}, {"logfmt", "Logs"}, {"OCR Unknown", "Text"},
            {"Error Screenshot", "OCR Error"}, {"Terminal Output", "OCR Terminal"}, {"Source Code Image", "OCR Code"},
            {"Table Image", "OCR Table"}, {"UI Screenshot", "OCR UI"}, {"Receipt / Invoice", "OCR Receipt"},
            {"Documentation", "OCR Documentation"}, {"Configuration Screenshot", "OCR Config"},
            {"Chat Screenshot", "OCR Chat"}, {"Unknown Text", "Text"}};
        // The kind is passed through "%s" because addRow() takes a printf-style format, and a
        // label taken from data should not be read as one.
        for (const auto &[kind, key] : pairs)
            QTest::addRow("%s", kind) << QString::fromUtf8(kind) << QString::fromUtf8(key);
    }
    void aliases()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        // Whole actions are compared, not just ids. Two empty lists would be equal as well; that
        // the right-hand keys do have actions is established by everyKeyListsItsActionsInOrder.
        QCOMPARE(QelAIActionCatalog::actions(kind, {}), QelAIActionCatalog::actions(key, {}));
    }

    // Fixes the order of a result: actions brought in by signals come first, then those of the
    // resolved key, then the image-text review where it applies.
    void lookup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("signals");
        QTest::addColumn<QStringList>("expected");
        // Expected tails are taken from the table instead of being spelled out, so these rows
        // depend only on what the signals add and not on the JSON actions themselves.
        const QStringList json = ids(tableActions(u"JSON"_qs));
        QTest::addRow("base64") << u"Base64"_qs << QStringList{} << ids(tableActions(u"Encoding"_qs));
        QTest::addRow("json lines") << u"JSON Lines"_qs << QStringList{} << ids(tableActions(u"Logs"_qs));
        // The review is appended for the resolved key, not for the spelling of the kind: this
        // alias and the key "OCR Error" in the next row give the same four ids.
        QTest::addRow("error screenshot") << u"Error Screenshot"_qs << QStringList{}
                                          << QStringList{u"explain_ocr_error"_qs, u"suggest_ocr_fixes"_qs,
                                                         u"generate_bug_report"_qs, u"review_ocr_text"_qs};
        QTest::addRow("ocr error") << u"OCR Error"_qs << QStringList{}
                                   << QStringList{u"explain_ocr_error"_qs, u"suggest_ocr_fixes"_qs,
                                                  u"generate_bug_report"_qs, u"review_ocr_text"_qs};
        // The counterpart: the kind starts with "OCR" but resolves to Text, so no review_ocr_text
        // follows the three text actions.
        QTest::addRow("ocr unknown is text") << u"OCR Unknown"_qs << QStringList{}
                                             << QStringList{u"summarize_text"_qs, u"extract_structured_data"_qs,
                                                            u"translate_text"_qs};
        // A kind that is neither key nor alias gives an empty list, not an error or a default set.
        QTest::addRow("hash tool title") << u"Hash Generator"_qs << QStringList{} << QStringList{};
        // Kinds are case-sensitive: "json" does not find the JSON key.
        QTest::addRow("lower-case json") << u"json"_qs << QStringList{} << QStringList{};
        // Both families bring their own extract_error_details, so at most one is used. OAuth wins
        // even though the HTTP signal is listed first; review_api_error and debug_authorization
        // are absent, and the result is three ids followed by the seven of JSON.
        QTest::addRow("oauth wins over http")
            << u"JSON"_qs << QStringList{u"HTTP error status: 401"_qs, u"OAuth error: invalid_grant"_qs}
            << QStringList{u"explain_oauth_error"_qs, u"suggest_auth_debugging"_qs, u"extract_error_details"_qs} + json;
        // With the HTTP signal alone its family is used in full. debug_authorization appears for
        // status 503 too, so it is not reserved for 401 or 403.
        QTest::addRow("http family") << u"JSON"_qs << QStringList{u"HTTP error status: 503"_qs}
                                     << QStringList{u"review_api_error"_qs, u"debug_authorization"_qs,
                                                    u"extract_error_details"_qs} + json;
        // The signals arrive with the timeout first, yet the null-field action leads the result:
        // the lookup follows its own fixed order and not that of the list it is given.
        QTest::addRow("facts in order") << u"JSON"_qs << QStringList{u"Timeout text present"_qs, u"Many null fields"_qs}
                                        << QStringList{u"review_null_fields"_qs, u"investigate_timeouts"_qs} + json;
        // A family is recognised by its label together with the colon. The same words without it
        // add nothing, and the plain JSON actions remain.
        QTest::addRow("no colon, no family") << u"JSON"_qs << QStringList{u"OAuth error"_qs, u"HTTP error status"_qs} << json;
        QTest::addRow("expiry") << u"JWT"_qs << QStringList{u"JWT expiry claim present"_qs}
                                << QStringList{u"check_expiration"_qs, u"explain_claims"_qs, u"debug_auth"_qs,
                                               u"review_jwt_security"_qs};
        // Signals are evaluated even when the kind is unknown, so such a kind gives an empty list
        // only if no signal applies either.
        QTest::addRow("unknown kind keeps facts") << u"nothing"_qs << QStringList{u"Many null fields"_qs}
                                                  << QStringList{u"review_null_fields"_qs};
    }
    void lookup()
    {
        QFETCH(QString, kind);
        // QFETCH declares a local variable with this name, and Qt's headers normally define
        // signals as a macro. The code therefore has to be built with Qt's lower-case keywords
        // switched off, as QT_NO_KEYWORDS does; Q_SLOTS above works in either mode.
        QFETCH(QStringList, signals);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(QelAIActionCatalog::actions(kind, signals)), expected);
    }

    // Both signal families offer an action with the id extract_error_details, but with their own
    // title and reason. The lookup slot compares ids only and cannot tell them apart, so the texts
    // are checked here.
    void theTwoErrorDetailForms()
    {
        // Returns the action by value because the list lives only inside the lambda. The signal
        // passed in must bring the id with it, as the search result is dereferenced directly and
        // Logs has no such action of its own.
        const auto detail = [](const QStringList &signals) {
            const QList<QelAIAction> actions = QelAIActionCatalog::actions(u"Logs", signals);
            return *std::ranges::find(actions, u"extract_error_details"_qs, &QelAIAction::id);
        };
        const QelAIAction oauth = detail({u"OAuth error: access_denied"_qs});
        const QelAIAction http = detail({u"HTTP error status: 500"_qs});
        QCOMPARE(oauth.title, u"Extract Error Details"_qs);
        QCOMPARE(http.title, u"Extract Error Context"_qs);
        QCOMPARE(oauth.reason, u"Extract the visible error code, description, status and supporting context without credentials."_qs);
        QCOMPARE(http.reason, u"Extract the visible status, error fields and context into a shareable summary with no credentials."_qs);
        // The reason ends in "without credentials.", so these closing words can only come from the
        // instruction added after it. Checking one form is enough for that part, since the
        // instruction depends on the id and both forms share it.
        QVERIFY(oauth.task.endsWith(u"Do not invent values."));
    }

    // summarize_text opens both lists, so front() reaches it under either key. Title and reason
    // have to differ between the two; looking an action up by id without its key would mix them
    // up.
    void theTwoSummaries()
    {
        QCOMPARE(QelAIActionCatalog::actions(u"Text Tools", {}).size(), 5);
        QCOMPARE(QelAIActionCatalog::actions(u"Text Tools", {}).front().title, u"Summarize"_qs);
        QCOMPARE(QelAIActionCatalog::actions(u"Text", {}).front().title, u"Summarize Text"_qs);
        QVERIFY(QelAIActionCatalog::actions(u"Text", {}).front().reason
                != QelAIActionCatalog::actions(u"Text Tools", {}).front().reason);
    }

};

// Runs the slots with a QCoreApplication and no GUI, so the test works without a display. The moc
// output is included after it because a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same translation unit.
QTEST_GUILESS_MAIN(TestQelAIActionCatalog)
#include "tst_QelAIActionCatalog.moc"
