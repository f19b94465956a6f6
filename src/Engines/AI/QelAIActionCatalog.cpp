/*
 * Turns a content kind and a list of signals into the ordered list of AI actions to offer.
 * Constant rows hold each action's id, title and reason, and on first use they are expanded into a
 * hash from kind to finished actions, whose task text joins the reason with an output rule chosen
 * from the id. A lookup puts actions triggered by signals first, then those of the kind after its
 * aliases are resolved, then a text check for image kinds, and finally drops repeated ids. After
 * the one-time build the shared data is only read.
 */
#include "Engines/AI/QelAIActionCatalog.h"

#include <QHash>
#include <QSet>

#include <array>
#include <span>

namespace DesktopWorkspace::QelAIActionCatalog {

namespace {

// One row offers one action for one kind. Rows with the same key form that kind's list, and their
// order in the array is the order in which the actions come out, so moving a row changes what
// callers see first. The members are pointers to string literals, which lets the arrays be
// constexpr and need no construction at start-up.
struct Entry
{
    // Must equal the kind string, or the target of an alias, character for character, including
    // case and spaces: "Date & Time" is found, "date & time" is not. A misspelt key raises no
    // error; its rows simply sit under a name that no lookup asks for.
    const char16_t *key;
    // Does two jobs: it identifies the action when repeats are dropped, and its wording selects
    // the output rule in instruction(). Renaming an id can therefore change the prompt.
    // "generate_json_tests" gets the rule for tests, while "generate_json_cases" would get the one
    // for generated output.
    const char16_t *id;
    // Not a key: "Generate Test Cases" appears under JSON, cURL, Regex and other kinds, so code
    // that has to tell actions apart needs the id.
    const char16_t *title;
    // Used twice, as the action's own reason and as the opening of its task text. A limit written
    // here, such as never running a command, therefore also becomes part of the task. It should
    // end with a full stop, because only a space is put between it and the rule that follows.
    const char16_t *reason;
};

// Content kinds, then the kinds of text read from images.
constexpr Entry contentKinds[] = {
    {u"JSON", u"explain_json", u"Explain Structure", u"Explain JSON fields and nesting without inventing a schema."},
    {u"JSON", u"find_anomalies", u"Find Anomalies", u"Point out unusual values, types and shapes in the supplied JSON; do not assume which values are wrong."},
    {u"JSON", u"generate_json_schema", u"Suggest Schema", u"Infer a JSON Schema from the supplied sample only; mark every constraint as inferred rather than known."},
    {u"JSON", u"suggest_validations", u"Suggest Validations", u"Suggest validation rules for the visible fields. Do not invent business rules that the data does not show."},
    {u"JSON", u"generate_mock_data", u"Create Mock Data", u"Generate three synthetic records matching this structure; never reuse personal data or secrets."},
    {u"JSON", u"generate_json_examples", u"Generate Examples", u"Generate example documents that follow the supplied structure with synthetic values; never copy real personal data or secrets."},
    {u"JSON", u"generate_json_tests", u"Generate Test Cases", u"Propose test cases for code that consumes this JSON, including missing, null and malformed fields; never run them."},

    {u"JWT", u"explain_claims", u"Explain Claims", u"Explain decoded JWT claims; signature validity is unknown and must never be inferred."},
    {u"JWT", u"debug_auth", u"Find Security Misconfigurations", u"Review possible authentication issues from decoded claims. Never treat decoding as cryptographic verification."},
    {u"JWT", u"review_jwt_security", u"Suggest Validation Rules", u"Suggest claim checks a verifier should apply, such as issuer, audience and expiry. Keys and signatures are not supplied."},

    {u"cURL", u"explain_request", u"Explain Request", u"Explain the parsed method, URL, headers and body of this command; never run it."},
    {u"cURL", u"review_request", u"Review Security", u"Review the request for exposed credentials, insecure transport and risky options. Credentials are masked and must not be requested."},
    {u"cURL", u"debug_curl_http", u"Debug HTTP Errors", u"Explain supplied HTTP failure evidence and suggest checks. If no response is supplied, request the status and redacted response."},
    {u"cURL", u"generate_api_examples", u"Generate API Examples", u"Generate further example requests for the same endpoint with placeholder credentials; never send them."},
    {u"cURL", u"convert_curl_code", u"Convert to Code", u"Convert the parsed request into Go and TypeScript examples with placeholder credentials and error handling; never execute them."},
    {u"cURL", u"generate_http_tests", u"Generate Test Cases", u"Propose test cases for this endpoint with expected statuses marked as assumptions; never send the requests."},

    {u"HTTP Request", u"explain_http_request", u"Explain Request", u"Explain the supplied request line, headers and body. Do not assume how the server responds."},
    {u"HTTP Request", u"review_headers", u"Review Headers", u"Review the supplied headers for missing, conflicting or risky values. Credentials are masked and must not be requested."},
    {u"HTTP Request", u"generate_request_tests", u"Generate Test Cases", u"Propose test cases for this request with expected responses marked as assumptions; never send it."},

    {u"HTTP Response", u"explain_http_error", u"Explain Error", u"Explain the supplied status and error body. Do not infer server internals that the response does not show."},
    {u"HTTP Response", u"diagnose_http_failure", u"Diagnose Failure", u"List plausible causes of the failure grounded in the supplied response and mark them as unverified."},
    {u"HTTP Response", u"debug_http_response", u"Suggest Debug Steps", u"Suggest next checks for this response; request the matching request if it is missing."},

    {u"Logs", u"summarize_incident", u"Error Digest", u"Group visible errors and warnings; do not infer unseen impact."},
    {u"Logs", u"investigate_panic", u"Panic Investigator", u"Trace visible panics and crashes to their nearest log evidence; do not invent missing stack frames."},
    {u"Logs", u"debug_logs", u"Suggest Debug Steps", u"Suggest next checks grounded in the visible entries; ask for missing time ranges or services."},
    {u"Logs", u"find_root_causes", u"Find Possible Causes", u"Rank plausible causes with quoted log evidence and mark all hypotheses as unverified."},
    {u"Logs", u"build_log_timeline", u"Correlate Events", u"Order the visible events in time and link related entries; mark inferred links as hypotheses."},

    {u"SQL", u"explain_query", u"Explain Query", u"Explain what the query reads or changes. Table definitions are not supplied; state assumptions about them."},
    {u"SQL", u"review_performance", u"Performance Risks", u"Review possible bottlenecks. Require EXPLAIN and statistics before making performance conclusions."},
    {u"SQL", u"suggest_indexes", u"Suggest Indexes", u"Suggest candidate indexes for the visible predicates and joins; never claim a measured improvement."},
    {u"SQL", u"generate_optimized_sql", u"Optimize SQL", u"Propose copyable SQL preserving query semantics. State dialect assumptions, tradeoffs and how to compare EXPLAIN plans; never claim a measured improvement."},

    {u"SQL EXPLAIN", u"find_plan_bottlenecks", u"Find Bottlenecks", u"Identify possible bottlenecks using the supplied plan evidence; distinguish estimates from measured execution."},
    {u"SQL EXPLAIN", u"explain_query_plan", u"Explain Plan", u"Explain the supplied plan's nodes, order and estimates. Do not assume the query text if it is not supplied."},
    {u"SQL EXPLAIN", u"suggest_plan_optimizations", u"Suggest Optimizations", u"Suggest changes the plan evidence supports; mark expected gains as unmeasured."},

    {u"YAML", u"explain_yaml", u"Explain Config", u"Explain the supplied configuration keys and nesting; do not assume the tool that reads them unless it is named."},
    {u"YAML", u"review_yaml_risks", u"Detect Risks", u"Review the configuration for risky, duplicated or ambiguous values. Secrets are masked and must not be requested."},
    {u"YAML", u"compare_yaml", u"Compare Environments", u"Compare the supplied configurations. If only one is provided, request the other instead of inventing it."},

    {u"XML", u"explain_xml", u"Explain Structure", u"Explain the supplied elements, attributes and namespaces without inventing a schema."},
    {u"XML", u"review_xml_issues", u"Detect Issues", u"Point out malformed, inconsistent or risky markup in the supplied document; do not assume which values are wrong."},
    {u"XML", u"generate_xml_schema", u"Generate Schema", u"Infer a schema from the supplied document only and mark every constraint as inferred."},

    {u"CSV", u"analyze_csv_columns", u"Analyze Columns", u"Describe the visible columns and their likely types; state where the sample is too small to tell."},
    {u"CSV", u"review_csv_quality", u"Find Data Issues", u"Point out missing, inconsistent or malformed values in the visible rows without assuming they are wrong."},
    {u"CSV", u"suggest_csv_validations", u"Suggest Validations", u"Suggest column checks grounded in the visible rows. Do not invent business rules."},

    {u"Regex", u"explain_pattern", u"Explain Regex", u"Explain the pattern token by token and its flags; do not claim how it behaves on inputs not supplied."},
    {u"Regex", u"generate_regex_tests", u"Generate Test Cases", u"Propose matching and non-matching inputs with expected results; never run the pattern."},
    {u"Regex", u"generate_regex", u"Generate Regex from Description", u"Generate a JavaScript ECMAScript regex from the supplied requirements with flags and positive and negative examples. Ask for the desired matching behavior if missing."},
    {u"Regex", u"review_redos_risk", u"ReDoS Risk Review", u"Review nested quantifiers, overlapping alternatives and input bounds for possible catastrophic backtracking. Do not claim measured runtime or execute the pattern."},
    {u"Regex", u"regex_edge_cases", u"Find Edge Cases", u"List inputs where the pattern may match unexpectedly or fail, such as empty, Unicode and multiline text; never run it."},

    {u".env", u"explain_env", u"Explain Configuration", u"Explain likely purposes based on variable names; all values are hidden."},
    {u".env", u"review_env_security", u"Detect Misconfiguration", u"Review variable names for likely misconfiguration or exposed credentials. Values are hidden and must not be requested."},
    {u".env", u"mask_env_secrets", u"Mask Secrets", u"Return a copyable environment template preserving visible variable names and replacing all values with placeholders. Original values are unavailable."},
    {u".env", u"compare_env", u"Compare Environments", u"Compare the supplied variable names. If only one environment is provided, request the other instead of inventing it."},

    {u"Cron", u"explain_schedule", u"Explain Schedule", u"Explain when the schedule runs; the timezone is supplied separately and must not be assumed."},
    {u"Cron", u"cron_edge_cases", u"Check Timezone Risks", u"Point out daylight saving, month-end and overlap risks of the schedule; state the timezone assumptions."},
    {u"Cron", u"generate_cron_examples", u"Generate Examples", u"Generate related cron expressions with their meaning; never install or run them."},

    {u"OpenAPI", u"explain_endpoints", u"Explain Endpoint", u"Explain the visible endpoints, parameters and responses; do not assume undocumented behavior."},
    {u"OpenAPI", u"generate_contract_tests", u"Generate Test Cases", u"Propose contract tests for the visible endpoints with expected results marked as unverified; never call the API."},
    {u"OpenAPI", u"compare_api_impact", u"API Diff Impact", u"Compare two supplied OpenAPI versions for endpoint, schema and authentication changes and compatibility impact. Request the other version if missing."},
    {u"OpenAPI", u"generate_api_client", u"Generate Go/TS Client", u"Generate Go and TypeScript clients for visible endpoints with types, error handling and placeholder credentials. State dependencies and unresolved references; never run generated code."},
    {u"OpenAPI", u"review_contract", u"Review Contract", u"Review the document for inconsistent, missing or insecure definitions; external references are not resolved."},

    {u"Code Snippet", u"explain_code", u"Explain Code", u"Explain what the supplied code does; state what depends on code that is not supplied."},
    {u"Code Snippet", u"review_code_bugs", u"Find Potential Bugs", u"Point out likely bugs with the lines they come from; mark each as unverified until tested."},
    {u"Code Snippet", u"generate_code_tests", u"Generate Tests", u"Propose unit tests for the supplied code with expected results; never run them."},

    {u"Stack Trace", u"explain_exception", u"Explain Exception", u"Explain the supplied exception and the frames it passed through; do not invent frames that are not shown."},
    {u"Stack Trace", u"find_exception_causes", u"Identify Possible Causes", u"List plausible causes grounded in the supplied trace and mark them as unverified."},
    {u"Stack Trace", u"debug_exception", u"Debug Checklist", u"Suggest next checks for this failure; ask for the failing input or code when it is missing."},

    {u"Diff", u"explain_diff", u"Explain Changes", u"Explain what changed between the two supplied sides; do not assume intent that the change does not show."},
    {u"Diff", u"review_diff", u"Spot Breaking Changes", u"Point out changes that may break callers or data, with the lines they come from; mark each as unverified."},
    {u"Diff", u"summarize_diff_impact", u"Summarize Impact", u"Summarize the likely impact of the change; state what cannot be judged without the surrounding code."},
    {u"Diff", u"generate_changelog", u"Generate Changelog", u"Write changelog entries for the visible changes only; do not invent motivation or issue numbers."},
    {u"Diff", u"generate_diff_tests", u"Generate Regression Tests", u"Propose regression tests for the changed behavior with expected results; never run them."},

    {u"Text", u"summarize_text", u"Summarize Text", u"Summarize the supplied text without adding facts it does not contain."},
    {u"Text", u"extract_structured_data", u"Extract Structured Data", u"Extract names, dates, amounts and other fields that the text states; mark missing fields as unknown."},
    {u"Text", u"translate_text", u"Translate", u"Ask for the target language if it is not provided, then translate the supplied text."},

    {u"OCR Error", u"explain_ocr_error", u"Explain Error", u"Explain the error read from the image; recognition may be imperfect, so quote the text relied on."},
    {u"OCR Error", u"suggest_ocr_fixes", u"Suggest Fixes", u"Suggest fixes grounded in the recognised error text and mark them as unverified."},
    {u"OCR Error", u"generate_bug_report", u"Create Bug Report", u"Draft a bug report from the recognised text; ask for reproduction steps instead of inventing them."},

    {u"OCR Terminal", u"explain_terminal_output", u"Explain Output", u"Explain the recognised terminal output; recognition may be imperfect and no command is run."},
    {u"OCR Terminal", u"find_terminal_errors", u"Find Errors", u"Point out errors and warnings in the recognised output, quoting the lines relied on."},
    {u"OCR Terminal", u"extract_terminal_commands", u"Extract Commands", u"Extract the commands visible in the recognised output; never execute them."},

    {u"OCR Code", u"explain_code_image", u"Explain Code", u"Explain the code read from the image; recognition may have changed characters, so state doubtful ones."},
    {u"OCR Code", u"review_code_image", u"Review Code", u"Point out likely bugs in the recognised code and mark each as unverified."},
    {u"OCR Code", u"generate_code_image_tests", u"Generate Tests", u"Propose tests for the recognised code with expected results; never run them."},

    {u"OCR Table", u"extract_ocr_table", u"Extract Table", u"Rebuild the recognised table with its rows and columns; mark unreadable cells as unknown."},
    {u"OCR Table", u"convert_ocr_csv", u"Convert to CSV", u"Convert the recognised table to CSV without inventing missing cells."},
    {u"OCR Table", u"analyze_ocr_data", u"Analyze Data", u"Describe patterns in the recognised values; state where recognition makes them uncertain."},

    {u"OCR UI", u"describe_screen", u"Describe Screen", u"Describe the screen from its recognised text; do not assume controls or states the text does not show."},
    {u"OCR UI", u"generate_ui_documentation", u"Generate Documentation", u"Draft user documentation for the visible screen text; ask for steps that are not shown."},
    {u"OCR UI", u"review_ui_text", u"Review UI Text", u"Review the recognised interface text for clarity and consistency; recognition errors are possible."},

    {u"OCR Receipt", u"extract_receipt_fields", u"Extract Fields", u"Extract the merchant, date, items and totals that are visible; mark unreadable fields as unknown."},
    {u"OCR Receipt", u"convert_receipt_json", u"Convert to JSON", u"Convert the recognised receipt into JSON without inventing missing values."},
    {u"OCR Receipt", u"check_receipt_totals", u"Check Totals", u"Check visible arithmetic and state missing line items, taxes or recognition uncertainty."},

    {u"OCR Documentation", u"summarize_documentation", u"Summarize", u"Summarize the recognised documentation without adding facts it does not contain."},
    {u"OCR Documentation", u"extract_key_points", u"Extract Key Points", u"List the key points the recognised text states; mark unclear passages."},
    {u"OCR Documentation", u"translate_documentation", u"Translate", u"Ask for the target language if it is not provided, then translate the recognised text."},

    {u"OCR Config", u"explain_config_image", u"Explain Config", u"Explain the configuration read from the image; recognition may be imperfect and secrets are masked."},
    {u"OCR Config", u"review_config_image", u"Review Risks", u"Point out risky settings in the recognised configuration and mark each as unverified."},
    {u"OCR Config", u"extract_config_image", u"Extract Config", u"Extract the recognised configuration as copyable text with placeholders for hidden values."},

    {u"OCR Chat", u"summarize_discussion", u"Summarize Discussion", u"Summarize the recognised discussion without attributing intent the messages do not show."},
    {u"OCR Chat", u"extract_chat_tasks", u"Extract Action Items", u"List the action items the recognised messages state, with owners only where named."},
    {u"OCR Chat", u"generate_chat_reply", u"Draft Reply", u"Draft a reply grounded in the supplied discussion; never send it."},
};

// The crypto, encoding, conversion, generator and text tools.
constexpr Entry toolKinds[] = {
    {u"Crypto", u"explain_crypto_algorithm", u"Explain Algorithm", u"Explain the configured hash algorithms or AES-256-GCM, their purposes and limitations. Plaintext, keys and nonces are not supplied."},
    {u"Crypto", u"review_crypto_configuration", u"Identify Weak Configuration", u"Review the supplied settings for weak algorithms or nonce reuse risks. Keys and plaintext are not supplied and must not be requested."},
    {u"Crypto", u"suggest_crypto_migration", u"Migration Suggestions", u"Suggest stronger algorithms or settings for the stated use; never generate real keys."},

    {u"Certificate", u"explain_certificate_chain", u"Explain Certificate Chain", u"Explain the supplied certificate fields and chain order; trust and revocation are not checked."},
    {u"Certificate", u"diagnose_tls_failure", u"Diagnose TLS Failures", u"List plausible TLS failure causes from the supplied fields and mark them as unverified; never connect to the host."},
    {u"Certificate", u"suggest_certificate_fixes", u"Suggest Fixes", u"Suggest fixes for visible certificate issues; private keys are never supplied or requested."},

    {u"URL", u"explain_url", u"Explain URL", u"Explain the scheme, host, path and parameters of the URL; never fetch it."},
    {u"URL", u"review_url_parameters", u"Find Suspicious Parameters", u"Point out parameters that look like credentials, trackers or open redirects; values may be masked."},
    {u"URL", u"explain_redirects", u"Explain Redirects", u"Explain visible redirect parameters. Actual redirects require supplied response headers or a redirect trace; never fetch the URL."},

    {u"Encoding", u"explain_encoding", u"Explain Encoding", u"Explain the encoding and settings in use; decoded data is not supplied separately."},
    {u"Encoding", u"detect_double_encoding", u"Detect Double Encoding", u"Point out signs of double or mixed encoding in the supplied text; do not assume the original data."},
    {u"Encoding", u"suggest_transformation", u"Suggest Transformation", u"Suggest the encoding step that fits the stated destination; ask for it when it is missing."},

    {u"Data Converter", u"explain_data_mapping", u"Explain Mapping", u"Explain how the source structure maps to the target format without inventing fields."},
    {u"Data Converter", u"review_conversion_loss", u"Detect Data Loss", u"Point out types, comments or structure the target format may lose; mark each as a risk, not a fact."},
    {u"Data Converter", u"suggest_target_schema", u"Suggest Target Schema", u"Infer a schema for the converted data from the supplied sample only and mark constraints as inferred."},

    {u"Date & Time", u"explain_timezone", u"Explain Timezone", u"Explain the supplied time in its timezone and in UTC; state the assumptions about units and locale."},
    {u"Date & Time", u"interpret_schedule", u"Interpret Schedule", u"Explain when the supplied schedule or time applies; the timezone is supplied separately."},
    {u"Date & Time", u"detect_date_ambiguity", u"Detect Date Ambiguity", u"Point out day-month order, unit and timezone ambiguities in the supplied value; do not pick one silently."},

    {u"Color", u"suggest_color_palette", u"Suggest Color Palette", u"Suggest a palette around the supplied color with CSS values; mark contrast ratios unverified unless supplied by the app."},
    {u"Color", u"explain_color_contrast", u"Explain Contrast", u"Explain contrast concerns for the supplied color; ask for the paired color and text size if absent."},
    {u"Color", u"suggest_accessible_colors", u"Suggest Accessible Colors", u"Suggest foreground and background pairs with target WCAG contrast ratios. Mark ratios unverified unless supplied by the app and request text size if absent."},

    {u"Units", u"explain_units", u"Explain Units", u"Explain the supplied value and its unit; the unit settings are supplied separately."},
    {u"Units", u"interpret_ambiguous_units", u"Interpret Ambiguous Inputs", u"Point out readings of the value that depend on decimal or binary prefixes or locale; do not pick one silently."},
    {u"Units", u"suggest_unit_conversion", u"Suggest Conversion", u"Suggest conversions that fit the stated use and show the factors used; ask for the target unit if missing."},

    {u"Generators", u"generate_fixture_data", u"Generate Mock Data", u"Generate synthetic mock records for the supplied generator context or requested schema. Ask for missing fields; never generate production credentials."},
    {u"Generators", u"suggest_generator_tests", u"Suggest Test Scenarios", u"Suggest test scenarios that use generated values of the supplied kind; generated values are not supplied."},
    {u"Generators", u"generate_structured_fixtures", u"Generate Structured Fixtures", u"Generate structured synthetic fixtures for the requested shape; never reuse real personal data or secrets."},

    {u"Text Tools", u"summarize_text", u"Summarize", u"Summarize the supplied list or text in a few lines without adding facts it does not contain."},
    {u"Text Tools", u"extract_entities", u"Extract Entities", u"List the names, places, dates and identifiers the text states; do not infer unstated ones."},
    {u"Text Tools", u"rewrite_text", u"Rewrite", u"Rewrite the supplied text more clearly while keeping its meaning; ask for the desired tone if missing."},
    {u"Text Tools", u"classify_text", u"Classify", u"Classify the supplied lines into categories the text supports; ask for categories if none are given."},
    {u"Text Tools", u"convert_text_structured", u"Convert to Structured Data", u"Convert the supplied text into JSON or a table without inventing values."},

    {u"TOML", u"explain_toml", u"Explain Config", u"Explain the supplied tables and keys; do not assume the tool that reads them unless it is named."},
    {u"TOML", u"review_toml", u"Review Configuration", u"Review the configuration for risky or inconsistent values. Secrets are masked and must not be requested."},
    {u"TOML", u"generate_toml_examples", u"Generate Examples", u"Generate example configurations in the same shape with placeholder values."},
};

// The inspector tools, keyed by their titles.
constexpr Entry inspectorTools[] = {
    {u"JSON Schema Validator", u"explain_schema_errors", u"Explain Errors", u"Explain the supplied validation errors against the schema; do not assume data that is not supplied."},
    {u"JSON Schema Validator", u"suggest_schema_correction", u"Suggest Schema Fixes", u"Suggest schema or data changes that address the supplied errors and state that they require validation."},
    {u"JSON Schema Validator", u"generate_schema_cases", u"Generate Test Cases", u"Propose valid and invalid instances for the supplied schema with expected results; never run them."},

    {u"GraphQL Inspector", u"explain_graphql", u"Explain Query", u"Explain the supplied operation, its fields and variables; the executable schema is not verified."},
    {u"GraphQL Inspector", u"review_graphql_variables", u"Review Variables", u"Review the supplied variables against the operation; do not assume schema types that are not supplied."},
    {u"GraphQL Inspector", u"generate_graphql_cases", u"Generate Test Cases", u"Propose test cases for the operation with expected results marked as unverified; never send it."},

    {u"JSONPath / JMESPath", u"explain_data_query", u"Explain Expression", u"Explain what the supplied expression selects from the supplied data."},
    {u"JSONPath / JMESPath", u"suggest_data_query", u"Suggest Query", u"Suggest an expression for the stated goal over the supplied data; ask for the goal if it is missing."},
    {u"JSONPath / JMESPath", u"debug_data_query", u"Debug Empty Results", u"Explain why the expression may select nothing from the supplied data, quoting the paths relied on."},

    {u"XPath Tester", u"explain_xpath", u"Explain XPath", u"Explain what the supplied XPath selects from the supplied document."},
    {u"XPath Tester", u"suggest_xpath", u"Suggest XPath", u"Suggest an XPath for the stated goal over the supplied document; ask for the goal if it is missing."},
    {u"XPath Tester", u"review_xpath_matches", u"Review Matches", u"Review the supplied matches against the expression and point out surprising ones."},

    {u"Markdown Preview", u"review_markdown", u"Review Writing", u"Review the supplied Markdown for clarity, structure and broken formatting; keep its meaning."},
    {u"Markdown Preview", u"summarize_markdown", u"Summarize", u"Summarize the supplied document without adding facts it does not contain."},
    {u"Markdown Preview", u"generate_markdown_outline", u"Suggest Outline", u"Suggest an outline for the supplied document; ask for the audience if it matters."},

    {u"HTML Formatter", u"explain_html", u"Explain Markup", u"Explain the supplied markup's structure; scripts are never run."},
    {u"HTML Formatter", u"review_html_accessibility", u"Review Accessibility", u"Point out accessibility issues visible in the markup; rendered behavior is not verified."},
    {u"HTML Formatter", u"generate_html_example", u"Generate Example", u"Generate example markup for the stated goal; never fetch external resources."},

    {u"HTTP Request / Response Inspector", u"explain_raw_http", u"Explain Message", u"Explain the imported HTTP message; it was parsed without sending any request."},
    {u"HTTP Request / Response Inspector", u"debug_raw_http", u"Debug HTTP Errors", u"Explain the supplied error evidence and suggest checks; request the other side of the exchange if missing."},
    {u"HTTP Request / Response Inspector", u"review_raw_http_cache", u"Review Caching", u"Review the supplied cache headers; actual cache behavior is not observed."},

    {u"Webhook Inspector", u"explain_webhook", u"Explain Webhook", u"Explain imported webhook headers and payload. Signing keys are never supplied to AI."},
    {u"Webhook Inspector", u"review_webhook_signature", u"Review Signature Checks", u"Review how the signature should be checked; never claim the signature is valid."},
    {u"Webhook Inspector", u"generate_webhook_tests", u"Generate Test Cases", u"Propose test deliveries with placeholder secrets and expected outcomes; never send them."},

    {u"IP & CIDR Calculator", u"explain_cidr", u"Explain Subnet", u"Explain the supplied address and prefix; reachability is unknown."},
    {u"IP & CIDR Calculator", u"review_ip_range", u"Review Range", u"Point out overlaps, reserved ranges or overly wide prefixes in the supplied range."},
    {u"IP & CIDR Calculator", u"generate_cidr_examples", u"Generate Examples", u"Generate related subnet examples with their ranges; never probe any network."},

    {u"HTTP Status Reference", u"explain_status", u"Explain Status", u"Explain the supplied status code and its usual causes; the server's own reason is not known."},
    {u"HTTP Status Reference", u"debug_status", u"Suggest Checks", u"Suggest checks for this status; ask for the request and response when they are missing."},
    {u"HTTP Status Reference", u"review_cache_directives", u"Explain Cache Controls", u"Explain how caches treat this status and any supplied directives; actual cache behavior is not observed."},

    {u"MIME Type Inspector", u"explain_mime", u"Explain Content Type", u"Explain the supplied content type and file signature findings; original bytes are omitted."},
    {u"MIME Type Inspector", u"review_content_type", u"Review Mismatch", u"Point out mismatches between the declared and detected types and mark their risk as unverified."},
    {u"MIME Type Inspector", u"suggest_mime_headers", u"Suggest Headers", u"Suggest Content-Type and related headers for the detected type; never send them."},

    {u"Secret Scanner / Redactor", u"explain_secret_findings", u"Explain Findings", u"Explain masked potential credential and PII findings without requesting original values."},
    {u"Secret Scanner / Redactor", u"review_redaction", u"Review Redaction", u"Review whether the masked text still exposes sensitive context; original values are unavailable."},
    {u"Secret Scanner / Redactor", u"suggest_secret_remediation", u"Suggest Next Steps", u"Suggest rotation and cleanup steps for the kinds of findings shown; never ask for the secrets."},

    {u"OAuth/OIDC Inspector", u"explain_oauth_flow", u"Explain Flow", u"Explain the supplied OAuth or OIDC parameters and flow; tokens are masked and never verified."},
    {u"OAuth/OIDC Inspector", u"review_oidc_configuration", u"Review Configuration", u"Review the supplied configuration for risky settings; do not invent provider configuration."},
    {u"OAuth/OIDC Inspector", u"generate_oauth_checks", u"Generate Test Cases", u"Propose test cases for the flow with placeholder credentials; never contact the provider."},

    {u"PEM / ASN.1 Inspector", u"explain_asn1", u"Explain Structure", u"Explain only the supplied PEM labels and DER metadata. Private key material is omitted."},
    {u"PEM / ASN.1 Inspector", u"review_pem_format", u"Review Format", u"Point out format problems in the supplied labels and metadata; trust is not checked."},
    {u"PEM / ASN.1 Inspector", u"explain_pem_usage", u"Explain Usage", u"Explain where blocks of the supplied kinds are usually used; key material is never requested."},

    {u"HMAC Generator", u"explain_hmac", u"Explain HMAC", u"Explain HMAC-SHA256 and its use in the supplied context; key, message and digest values are omitted."},
    {u"HMAC Generator", u"review_hmac_checks", u"Review Verification", u"Review how the receiver should verify the HMAC, including constant-time comparison; never ask for the key."},
    {u"HMAC Generator", u"generate_hmac_examples", u"Generate Examples", u"Generate example code for signing and verifying with placeholder keys; never run it."},

    {u"UUID / ULID Inspector", u"explain_identifier", u"Explain Identifier", u"Explain the supplied identifier's version, variant and embedded time; do not assume where it came from."},
    {u"UUID / ULID Inspector", u"review_identifier_usage", u"Review Usage", u"Review whether the identifier kind fits the stated use, such as ordering or secrecy."},
    {u"UUID / ULID Inspector", u"generate_identifier_cases", u"Generate Test Cases", u"Propose valid and invalid identifiers for tests with expected results; never reuse production values."},

    {u"Docker Compose Inspector", u"explain_compose", u"Explain Services", u"Explain the supplied services, ports and volumes; runtime state is unknown."},
    {u"Docker Compose Inspector", u"review_compose", u"Review Configuration", u"Point out risky settings such as privileged services or exposed ports; secrets are masked."},
    {u"Docker Compose Inspector", u"generate_compose_checks", u"Suggest Checks", u"Suggest checks to run against the setup; never run containers."},

    {u"Kubernetes YAML Inspector", u"explain_manifest", u"Explain Resources", u"Explain the supplied resources and how they relate; cluster state is unknown."},
    {u"Kubernetes YAML Inspector", u"review_kubernetes", u"Review Configuration", u"Point out risky settings such as missing limits or broad privileges; secrets are masked."},
    {u"Kubernetes YAML Inspector", u"generate_manifest_checks", u"Suggest Checks", u"Suggest checks to run against the manifests; never apply them to a cluster."},

    {u".env Diff & Validator", u"explain_environment_diff", u"Explain Differences", u"Compare only supplied environment key names. All values are hidden."},
    {u".env Diff & Validator", u"review_environment_keys", u"Find Missing Keys", u"Point out keys present on one side only and names that look misspelt; values are hidden."},
    {u".env Diff & Validator", u"generate_environment_template", u"Generate Template", u"Generate a template with the supplied key names and placeholder values."},

    {u"Unix Permissions Calculator", u"explain_permissions", u"Explain Mode", u"Explain who may read, write and run under the supplied mode."},
    {u"Unix Permissions Calculator", u"review_permissions", u"Review Access", u"Point out access that seems broader than needed for the stated use; ask for the use if missing."},
    {u"Unix Permissions Calculator", u"suggest_permission_mode", u"Suggest Mode", u"Suggest least-privilege permission choices for the stated use case; never change files."},

    {u"Git Patch Viewer", u"explain_patch", u"Explain Changes", u"Explain what the supplied patch changes; do not assume intent it does not show."},
    {u"Git Patch Viewer", u"review_patch", u"Review Risks", u"Point out risky changes in the patch with the lines they come from; mark each as unverified."},
    {u"Git Patch Viewer", u"generate_patch_tests", u"Suggest Tests", u"Propose tests for the changed behavior with expected results; never apply the patch or run them."},

    {u"Timestamp Extractor", u"explain_timestamps", u"Explain Timestamps", u"Explain the supplied timestamps and their formats; state timezone assumptions."},
    {u"Timestamp Extractor", u"review_timezone_ambiguity", u"Find Ambiguity", u"Point out timestamps whose timezone, units or day-month order are ambiguous; do not pick one silently."},
    {u"Timestamp Extractor", u"generate_timeline", u"Build Timeline", u"Order the supplied timestamps into a timeline; mark inferred ordering as a hypothesis."},
};

// Maps other names for a kind to the key whose rows it shares, so "logfmt" and "JSON Lines" both
// get the actions of "Logs". The mapping is a single step: a target must be a table key itself,
// because the result is not looked up here again. An alias is tried before the table, so giving a
// kind its own rows has no effect while its name is still listed on the left. Names that are not
// listed are used as they are.
constexpr std::pair<const char16_t *, const char16_t *> kindAliases[] = {
    {u"Base64", u"Encoding"},
    {u"Timestamp", u"Date & Time"},
    {u"UUID", u"Generators"},
    {u"HTTP", u"HTTP Request"},
    {u"Markdown", u"Text"},
    {u"JSON Lines", u"Logs"},
    {u"logfmt", u"Logs"},
    {u"OCR Unknown", u"Text"},
    {u"Error Screenshot", u"OCR Error"},
    {u"Terminal Output", u"OCR Terminal"},
    {u"Source Code Image", u"OCR Code"},
    {u"Table Image", u"OCR Table"},
    {u"UI Screenshot", u"OCR UI"},
    {u"Receipt / Invoice", u"OCR Receipt"},
    {u"Documentation", u"OCR Documentation"},
    {u"Configuration Screenshot", u"OCR Config"},
    {u"Chat Screenshot", u"OCR Chat"},
    {u"Unknown Text", u"Text"},
};

// An action chosen by what the signals say instead of by the kind, which is why it has no key. The
// remaining three members match those of a table row, and both forms end in the same makeAction(),
// so their task text is put together in the same way.
struct FactAction
{
    // Shares one id space with the table rows, since both end up in the same combined list. If a
    // row under the requested kind had this id too, the signal's action would be kept, because it
    // is added earlier.
    const char16_t *id;
    const char16_t *title;
    const char16_t *reason;
};

// Offered as a group when a signal starts with "OAuth error:". The ids lead to three different
// output rules: "explain_oauth_error" has no rule word and gets the general sentence,
// "suggest_auth_debugging" contains "debug" and asks for observations and hypotheses, and
// "extract_error_details" contains "extract" and asks for structured fields.
constexpr FactAction oauthFamily[] = {
    {u"explain_oauth_error", u"Explain OAuth Error", u"Explain the observed OAuth error without inventing identity provider configuration."},
    {u"suggest_auth_debugging", u"Suggest Debugging Steps", u"Suggest evidence-based authentication checks; identify missing provider and token rotation configuration."},
    {u"extract_error_details", u"Extract Error Details", u"Extract the visible error code, description, status and supporting context without credentials."},
};
// Offered for an "HTTP error status:" signal when there is no OAuth error signal. Its last id
// equals the last one of the OAuth group although title and reason differ, so the two could not
// both survive in one list: the removal of repeats would keep whichever was added first.
constexpr FactAction httpFamily[] = {
    {u"review_api_error", u"Explain HTTP Error", u"Explain the observed HTTP error status and distinguish authentication from authorization when supported by evidence."},
    {u"debug_authorization", u"Debug Authorization", u"Identify evidence-based authorization checks. Do not infer undocumented permissions or configuration."},
    {u"extract_error_details", u"Extract Error Context", u"Extract the visible status, error fields and context into a shareable summary with no credentials."},
};
// Each is added when the signals hold its fact exactly.
constexpr std::pair<const char16_t *, FactAction> factActions[] = {
    {u"Many null fields", {u"review_null_fields", u"Review Null Fields", u"Review visible null fields and propose validation checks without assuming they are invalid."}},
    {u"Timeout text present", {u"investigate_timeouts", u"Investigate Timeouts", u"Investigate timeout evidence in these logs. Separate symptoms from possible causes and propose next checks."}},
    {u"JWT expiry claim present", {u"check_expiration", u"Check Expiration", u"Explain the supplied JWT expiry facts. Do not claim signature verification; identify clock and issuer assumptions."}},
};
// Added after the kind's own actions for keys that start with "OCR". The id contains "review", so
// the task asks for severity, evidence and a concrete check for each finding, which here means
// doubtful characters and gaps in the recognised text.
constexpr FactAction ocrReview{u"review_ocr_text", u"Review OCR Text", u"Review supplied OCR text for ambiguous characters and missing context before further analysis."};

// The single place where the constant UTF-16 text becomes an action that owns its strings. The
// pointers must be non-null and end in a zero character, because no length is passed and fromUtf16
// reads up to the terminator. Literals meet both conditions.
QelAIAction makeAction(const char16_t *id, const char16_t *title, const char16_t *reason)
{
    QelAIAction action;
    action.id = QString::fromUtf16(id);
    action.title = QString::fromUtf16(title);
    action.reason = QString::fromUtf16(reason);
    // Built last because it reads the id and reason set above. For "explain_units" no rule word
    // matches, so the task is the reason about the value and its unit, a space, and then the
    // general sentence about staying concise. The reason member itself stays without the rule.
    action.task = action.reason + u' ' + instruction(action.id);
    return action;
}

// Lets the signal-based constants go through the same construction as the table rows, so a change
// to how a task is composed reaches both.
QelAIAction makeAction(const FactAction &fact)
{
    return makeAction(fact.id, fact.title, fact.reason);
}

using Table = QHash<QString, QList<QelAIAction>>;

// Gives read access to the finished actions by key. The build calls makeAction() and through it
// instruction(), so neither of them may call back into this function: entering the initialization
// of a local static again from the same thread is undefined behaviour.
const Table &table()
{
    // A function-local static: built once, and safe when the first lookups race.
    static const Table built = [] {
        Table merged;
        // The three arrays have different lengths and thus different types, so spans give them one
        // type to loop over. The order matters only for a key that occurs in more than one array,
        // where the later array takes precedence.
        for (std::span<const Entry> group : {std::span<const Entry>(contentKinds), std::span<const Entry>(toolKinds),
                                              std::span<const Entry>(inspectorTools)}) {
            // Each array is collected on its own first, so that rows add up within an array but
            // not across arrays. With three rows for a key in one array and two for the same key
            // in a later one, the result is the later two, not a mixture of five.
            Table groupTable;
            for (const Entry &entry : group)
                groupTable[QString::fromUtf16(entry.key)].append(makeAction(entry.id, entry.title, entry.reason));
            // insert() replaces the value of an existing key, which is what gives the later array
            // precedence. QHash iterates in no defined order, but that affects only the order in
            // which keys arrive; the actions inside each list keep the order of their rows.
            for (auto it = groupTable.cbegin(); it != groupTable.cend(); ++it)
                merged.insert(it.key(), it.value());
        }
        return merged;
    }();
    return built;
}

// Serves signals that carry a variable part after a fixed label, where an exact comparison would
// not do: "HTTP error status: 401" matches the prefix "HTTP error status:". The comparison is
// case-sensitive and anchored at the start, so the label further inside a signal does not count.
// An empty list gives false.
bool anyStartsWith(const QStringList &signals, QStringView prefix)
{
    return std::ranges::any_of(signals, [prefix](const QString &signal) { return signal.startsWith(prefix); });
}

} // namespace

// Picks the sentence that tells the model what form its answer should take, judging by words
// inside the id alone. Title, reason and kind play no part: "debug_auth" gets the debugging rule
// though its title speaks of security. The result is never empty, as an id without any rule word
// gets the general sentence at the end. Matching is case-sensitive, so ids have to stay in lower
// case.
QString instruction(QStringView id)
{
    // Several words can share a sentence, and one hit is enough. "review", "security" and "risk"
    // all lead to the rule about findings, so an id with two of them, such as
    // "review_jwt_security", still gets that sentence once.
    struct Rule
    {
        // An initializer_list does not own its elements. Here the array behind it lives as long as
        // the rule it initializes, which is static; a Rule copied out of a shorter-lived object
        // would be left pointing at words that are gone.
        std::initializer_list<const char16_t *> words;
        const char16_t *sentence;
    };
    // The order is a ranking from specific to general, because ids often contain words from more
    // than one rule. "generate_json_schema" contains "schema" and "generate" and has to get the
    // schema sentence; "generate_json_tests" has to get the one for tests. With the last rule
    // moved to the front, both would be told only to return fenced output. A new rule therefore
    // belongs above each broader rule whose words can occur in the same id.
    static const Rule rules[] = {
        {{u"schema"},
         u"Return a copyable fenced schema, identify the dialect and inferred constraints, and state that it requires "
         u"validation. Every JSON object in it must have unique keys: one title, with notes on inferred constraints in "
         u"description or $comment."},
        {{u"test"},
         u"Return concrete test cases with expected results and mark them as unverified until run. Never execute tests."},
        {{u"extract"}, u"Return structured JSON or a table with unknown fields marked explicitly. Do not invent values."},
        {{u"review", u"security", u"risk"},
         u"For each finding include severity, evidence and a concrete check. Distinguish assumptions from facts."},
        {{u"compare"},
         u"Return changes and potential impact. If only one input is provided, request the second instead of inventing it."},
        {{u"cause", u"debug", u"diagnos"}, u"Return observations, unverified hypotheses with evidence, and next checks."},
        {{u"convert", u"generate"},
         u"Return copyable fenced output with assumptions stated separately. Never execute or apply it automatically."},
    };
    // Returns at the first hit, so exactly one sentence is added even when later rules would match
    // as well. The order of words within a rule has no effect on the result, since they share the
    // sentence; only the order of the rules does.
    for (const Rule &rule : rules) {
        for (const char16_t *word : rule.words) {
            // A substring test, not a whole-word one, which lets stems work: "cause" finds
            // "find_root_causes" and "diagnos" finds "diagnose_tls_failure". The same property
            // calls for care with new ids: one containing "latest" would hit "test". "request"
            // does not, as its letters before the final "t" are "ques".
            if (id.contains(QStringView(word)))
                return QString::fromUtf16(rule.sentence);
        }
    }
    // Reached by most ids that begin with "explain", "summarize" or "suggest", for example
    // "explain_json" and "suggest_indexes". It asks for no particular output format, so an action
    // that needs one has to carry a rule word in its id or state the format in its reason.
    return QStringLiteral("Keep the explanation concise and grounded in the supplied evidence; state missing context.");
}

// Collects candidates from the most specific evidence to the most general and then removes
// repeats, so the order of the steps below is the order of the result. For kind "JSON Lines" with
// the signal "Timeout text present", the list starts with "investigate_timeouts", followed by the
// five "Logs" actions: six in all. Where Qt's `signals` keyword macro is active, the parameter
// name does not compile, so that macro has to be off.
QList<QelAIAction> actions(QStringView kind, const QStringList &signals)
{
    QList<QelAIAction> combined;
    // At most one of the two families is used. An OAuth failure may well arrive together with an
    // HTTP status, and then the OAuth group is preferred and the HTTP group left out, which keeps
    // the list short. For "HTTP Response" with only "HTTP error status: 401", the three HTTP
    // actions come before the kind's own three.
    if (anyStartsWith(signals, u"OAuth error:")) {
        for (const FactAction &fact : oauthFamily)
            combined.append(makeAction(fact));
    } else if (anyStartsWith(signals, u"HTTP error status:")) {
        for (const FactAction &fact : httpFamily)
            combined.append(makeAction(fact));
    }
    // Unlike the families above, these are independent of one another: each fact that is present
    // adds its action, so a list with all three facts gets all three. They come out in the order
    // of the array, whatever order the signals have.
    for (const auto &[signal, fact] : factActions) {
        // Compares whole strings, so the text has to be identical to what the producer of the
        // signals writes. "Timeout text present" matches, while the same words with a count
        // appended do not. Rewording a fact on one side only would make its action disappear
        // without an error.
        if (signals.contains(QString::fromUtf16(signal)))
            combined.append(makeAction(fact));
    }

    // Starts as the kind itself, so a name without an alias, such as "SQL" or an inspector tool's
    // title, goes to the table unchanged.
    QString key = kind.toString();
    for (const auto &[alias, target] : kindAliases) {
        // Wrapping the alias in a view makes this a comparison of characters and not of addresses.
        // It is exact: "Markdown" becomes "Text", while the tool title "Markdown Preview" does not
        // match and keeps its own rows.
        if (kind == QStringView(alias)) {
            key = QString::fromUtf16(target);
            // One alias is applied at most, and the first match wins if a name is listed twice.
            break;
        }
    }
    // value() returns an empty list for an unknown key and does not add the key to the shared
    // table. An unknown kind is therefore no error: the result then holds just the actions that
    // the signals brought in, or nothing at all. The actions are copied into the local list, so
    // the later moves out of it leave the table intact.
    combined.append(table().value(key));
    // Tests the resolved key and not the kind that was passed in. "Error Screenshot" has become
    // "OCR Error" by now, so it gets its three actions and this one, four without any signals. A
    // kind resolved to "Text" does not qualify, whatever it was called before.
    if (key.startsWith(u"OCR"))
        combined.append(makeAction(ocrReview));

    // A second list keeps the order of first appearance, which sorting by id or copying out of the
    // set would lose. The set answers only whether an id was already taken.
    QList<QelAIAction> unique;
    unique.reserve(combined.size());
    QSet<QString> seen;
    // The first action with an id stays and later ones are dropped, even if their title or reason
    // differs. As signal-based actions were added first, they prevail over a row of the kind with
    // the same id. The reference is non-const so that the kept actions can be moved.
    for (QelAIAction &action : combined) {
        if (!seen.contains(action.id)) {
            // The id is recorded before the move below, because a moved-from action can no longer
            // be relied on to hold it. Swapping the two lines could store an empty id and let a
            // later repeat through.
            seen.insert(action.id);
            unique.append(std::move(action));
        }
    }
    return unique;
}

} // namespace DesktopWorkspace::QelAIActionCatalog
