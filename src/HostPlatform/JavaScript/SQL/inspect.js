// The SQL inspection of a paste: `inspectSQL(text, dialect, dialectList)` splits the text
// into statements, chooses a dialect when asked for "auto", parses and formats each statement
// and returns the report's result object. Runs after node-sql-parser, sql-formatter and
// "simulate"; the text only ever reaches the parser and the formatter as a string.
'use strict';

(function (global) {
    // The parser and the formatter each take seconds per megabyte. Statements past these
    // budgets (counted in characters of statement text, in order) are still listed, but
    // shown as written: an inspection of a whole dump stays within its time limit.
    const parseBudget = 1024 * 1024;
    const formatBudget = 192 * 1024;
    // On a slow or busy machine parsing also stops this long after the inspection began,
    // well inside the app's limit for a whole inspection.
    const parseDeadlineMs = 2000;
    // Statements past this many are in the formatted SQL only, without cards of their own.
    const maximumDetails = 5000;
    const summaryLength = 120;

    const formatterLanguages = {
        auto: 'sql', bigquery: 'bigquery', postgresql: 'postgresql', mysql: 'mysql', mariadb: 'mariadb',
        sqlite: 'sqlite', tsql: 'transactsql', snowflake: 'snowflake', redshift: 'redshift', hive: 'hive', db2: 'db2',
    };

    // Statements as written, each with its terminating semicolon, split outside quotes,
    // identifiers, comments and dollar-quoted bodies. Pieces holding only comments and
    // white space are dropped. The scan jumps from one character that matters to the next,
    // so a dump of megabytes splits in native regular-expression time.
    function splitStatements(text) {
        const statements = [];
        const special = /--|\/\*|['"`;]|\$[A-Za-z_]*\$/g;
        const visible = /\S/;
        const n = text.length;
        let start = 0;       // where the statement being read began
        let plain = 0;       // where the plain text before the next special token began
        let meaningful = false;
        let match;
        while ((match = special.exec(text)) !== null) {
            const at = match.index;
            const token = match[0];
            if (!meaningful && visible.test(text.slice(plain, at)))
                meaningful = true;
            let end;
            if (token === '--') {
                end = text.indexOf('\n', at);
                end = end < 0 ? n : end + 1;
            } else if (token === '/*') {
                end = text.indexOf('*/', at + 2);
                end = end < 0 ? n : end + 2;
            } else if (token === ';') {
                if (meaningful)
                    statements.push(text.slice(start, at + 1).trim());
                start = at + 1;
                meaningful = false;
                end = at + 1;
            } else if (token.length === 1) {
                meaningful = true;
                end = closingQuote(text, token, at + 1);
            } else {
                meaningful = true;
                const close = text.indexOf(token, at + token.length);
                end = close < 0 ? n : close + token.length;
            }
            plain = end;
            special.lastIndex = end;
        }
        if (meaningful || visible.test(text.slice(plain)))
            statements.push(text.slice(start).trim());
        return statements;
    }

    // Past the quote that closes the one before `from`: a doubled quote stays inside, and so
    // does a single quote after an odd run of backslashes.
    function closingQuote(text, quote, from) {
        let j = from;
        for (;;) {
            const end = text.indexOf(quote, j);
            if (end < 0)
                return text.length;
            if (text[end + 1] === quote) {
                j = end + 2;
                continue;
            }
            let slashes = 0;
            while (quote === '\'' && text[end - 1 - slashes] === '\\')
                slashes++;
            if (slashes % 2 === 1) {
                j = end + 1;
                continue;
            }
            return end + 1;
        }
    }

    function oneLine(statement) {
        const line = statement.slice(0, 4 * summaryLength).replace(/\s+/g, ' ').trim();
        return line.length > summaryLength ? `${line.slice(0, summaryLength - 1)}…` : line;
    }

    function firstKeyword(statement) {
        const body = statement.replace(/^(?:\s+|--[^\n]*(?:\n|$)|\/\*[\s\S]*?\*\/|#[^\n]*(?:\n|$))*/, '');
        const word = body.match(/^[A-Za-z]+/);
        return word ? word[0].toUpperCase() : 'SQL';
    }

    function dialectHints(text) {
        const hints = [];
        if (/^\s*#(standardSQL|legacySQL)/i.test(text))
            hints.push('bigquery');
        if (/\[[A-Za-z_][\w ]*\]|\bTOP\s+\d|\bGO\s*$|@@?\w+/im.test(text))
            hints.push('tsql');
        if (/::\w|\$\d|\bRETURNING\b|\bILIKE\b|\bSERIAL\b/i.test(text))
            hints.push('postgresql');
        if (/`/.test(text))
            hints.push('mysql', 'bigquery');
        return hints;
    }

    // The dialect the first statements parse in: hinted dialects first, then MySQL and the
    // others in list order. When none reads them, MySQL.
    function chooseDialect(parser, statements, byId) {
        const order = [...dialectHints(statements.slice(0, 3).join('\n')), 'mysql', ...Object.keys(byId)];
        const sample = statements.slice(0, 3).join('\n');
        for (const id of new Set(order)) {
            const entry = byId[id];
            if (!entry)
                continue;
            try {
                parser.astify(sample, { database: entry.name });
                return id;
            } catch (error) {
                continue;
            }
        }
        return byId.mysql ? 'mysql' : Object.keys(byId)[0];
    }

    function format(formatter, statement, language) {
        try {
            return formatter.format(statement, { language });
        } catch (error) {
            return statement;
        }
    }

    // The statements formatted, as written past the budget. The formatter costs much less
    // per statement when it formats them together, so they go in one text and the result is
    // split again; when that split does not give back one piece per statement, each is
    // formatted alone.
    function formatStatements(formatter, statements, language) {
        let count = 0;
        for (let used = 0; count < statements.length && used + statements[count].length <= formatBudget; count++)
            used += statements[count].length;
        const within = statements.slice(0, count);
        let formatted = null;
        try {
            const pieces = splitStatements(formatter.format(within.join('\n'), { language }));
            if (pieces.length === within.length)
                formatted = pieces;
        } catch (error) {
            formatted = null;
        }
        if (formatted === null)
            formatted = within.map((statement) => format(formatter, statement, language));
        return { formatted: formatted.concat(statements.slice(count)), count };
    }

    // "select::db::table" and "select::table::column" entries, each name once per operation.
    function addEntries(list, seen, entries, kind) {
        for (const entry of entries ?? []) {
            const [operation, scope, name] = String(entry).split('::');
            const shown = kind === 'column'
                ? (name === '(.*)' ? '*' : scope && scope !== 'null' ? `${scope}.${name}` : name)
                : (scope && scope !== 'null' ? `${scope}.${name}` : name);
            const key = `${operation}\u0000${shown}`;
            if (!shown || seen.has(key))
                continue;
            seen.add(key);
            list.push({ name: shown, operation: String(operation ?? '').toUpperCase() });
        }
    }

    function astOf(parsed) {
        const ast = parsed?.ast;
        return Array.isArray(ast) ? ast[0] : ast;
    }

    function inspectSQL(text, dialect, dialectList) {
        const source = String(text ?? '');
        const byId = {};
        for (const entry of Array.isArray(dialectList) ? dialectList : [])
            byId[entry.id] = entry;
        const Parser = global.NodeSQLParser?.Parser;
        const formatter = global.sqlFormatter;
        const parser = new Parser();
        const statements = splitStatements(source);
        const chosen = byId[dialect] ? dialect : chooseDialect(parser, statements, byId);
        const entry = byId[chosen] ?? { id: 'mysql', name: 'MySQL', title: 'MySQL' };
        const option = { database: entry.name };
        const language = formatterLanguages[chosen] ?? 'sql';

        const tables = [];
        const columns = [];
        const seenTables = new Set();
        const seenColumns = new Set();
        const details = [];
        const formattedPieces = [];
        let parsedCount = 0;
        let firstError = null;
        let parsedChars = 0;
        const deadline = Date.now() + parseDeadlineMs;
        const shown = formatStatements(formatter, statements, language);

        statements.forEach((statement, position) => {
            const index = position + 1;
            const formats = position < shown.count;
            const parses = parsedChars + statement.length <= parseBudget && Date.now() < deadline;
            parsedChars += statement.length;
            const formatted = shown.formatted[position];
            formattedPieces.push(formatted);
            if (position >= maximumDetails)
                return;

            let simulated = null;
            let analysis = null;
            if (parses) {
                try {
                    const parsed = parser.parse(statement, option);
                    addEntries(tables, seenTables, parsed.tableList, 'table');
                    addEntries(columns, seenColumns, parsed.columnList, 'column');
                    simulated = global.simulateSQLStatement(parser, astOf(parsed), option);
                    parsedCount++;
                } catch (error) {
                    const message = String(error?.message ?? error);
                    if (firstError === null)
                        firstError = `Statement ${index}: ${message}`;
                    analysis = `Partial: the parser could not read this statement (${message})`;
                }
            } else {
                analysis = 'Detailed preview parses the opening of a long paste; this statement is shown as written';
            }
            if (analysis === null && !formats)
                analysis = `Detailed preview formats the first ${formatBudget / 1024} KB; this statement is shown as written`;

            const action = simulated?.action ?? firstKeyword(statement);
            const target = simulated?.target ?? '';
            const metadata = simulated?.metadata ?? [['Operation', action], ['Target / source', 'No table']];
            if (analysis !== null)
                metadata.push(['Analysis', analysis]);
            const sections = [...(simulated?.sections ?? [])];
            sections.push({ title: 'Formatted statement', sql: formatted });
            details.push({ index, action, target, summary: oneLine(statement), metadata, sections });
        });

        if (statements.length > maximumDetails) {
            details[details.length - 1].metadata.push(['Analysis',
                `Detailed preview lists the first ${maximumDetails} statements; the formatted SQL holds all ${statements.length}`]);
        }

        const result = {
            formatted: formattedPieces.join('\n\n'),
            tables,
            columns,
            dialect: entry.title,
            statements: statements.length,
        };
        if (parsedCount === 0 && statements.length > 0) {
            // Nothing parsed: the statements' cards would only repeat the formatted SQL.
            result.error = firstError ?? 'The parser could not read this SQL';
            result.status = 'Unsupported syntax';
            result.details = [];
        } else {
            result.status = firstError === null ? 'Parsed' : 'Partially parsed';
            if (firstError !== null)
                result.error = firstError;
            result.details = details;
        }
        return result;
    }

    global.inspectSQL = inspectSQL;
})(globalThis);
