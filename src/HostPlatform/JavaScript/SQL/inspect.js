// The SQL inspection of a paste: `inspectSQL(text, dialect, dialectList, split)` splits the
// text into statements, chooses a dialect when asked for "auto", parses and formats each
// statement and returns the report's result object. The app splits a paste itself and sends
// only its opening, what the preview reads, with `split`: {ranges: [[from, to], ...] of the
// statements in the opening, total: statements in the paste, restFrom: where the first
// statement past the opening begins, names: [{text, at}, ...] one statement of each kind in
// the paste, reduced to what names its tables and columns, with the index of its first}.
// The same in two steps, so that the opening is read while the app still splits the rest:
// `inspectSQL.open(text, dialect, dialectList, split)` reads the opening and returns what
// `inspectSQL.finish(opened, rest)` completes with the rest of the split (total, names and
// namesLeft). Runs after node-sql-parser, sql-formatter and "simulate"; the text only ever
// reaches the parser and the formatter as a string.
'use strict';

(function (global) {
    // The parser and the formatter each take milliseconds per kilobyte, and a paste may hold
    // megabytes: the detailed preview reads the opening of a long paste, and the statements
    // past its budgets are still listed, but shown as written. The parse stops at whichever
    // comes first of its budget in characters of statement text and its time, counted from
    // the first statement it parses, which it always parses when within the budget.
    const parseBudget = 64 * 1024;
    const parseTimeMs = 50;
    const formatBudget = 8 * 1024;
    // The dialect is chosen by parsing the opening statements in each dialect in turn; past
    // this many characters of them, by their hints alone.
    const dialectSampleBudget = 16 * 1024;
    // Statements past this many are in the formatted SQL only, without cards of their own.
    const maximumDetails = 5000;
    // The statements of `split.names` are read for their names within this time.
    const namesTimeMs = 100;
    const summaryLength = 120;

    const formatterLanguages = {
        auto: 'sql', bigquery: 'bigquery', postgresql: 'postgresql', mysql: 'mysql', mariadb: 'mariadb',
        sqlite: 'sqlite', tsql: 'transactsql', snowflake: 'snowflake', redshift: 'redshift', hive: 'hive', db2: 'db2',
    };

    // What the split steps over whole: a comment, a quoted string or identifier (a doubled
    // quote stays inside, and in single quotes so does a character after a backslash), a
    // dollar-quoted body, each running to the end of the text when not closed; or a semicolon.
    const tokenPattern = /--[^\n]*\n?|\/\*[\s\S]*?(?:\*\/|$)|'(?:[^'\\]|\\[\s\S]?|'')*(?:'|$)|"(?:[^"]|"")*(?:"|$)|`(?:[^`]|``)*(?:`|$)|\$([A-Za-z_]*)\$[\s\S]*?(?:\$\1\$|$)|;/g;

    function isSpace(code) {
        return code === 32 || (code >= 9 && code <= 13) || code === 0xa0 || code === 0xfeff || code === 0x1680
            || (code >= 0x2000 && code <= 0x200a) || code === 0x2028 || code === 0x2029 || code === 0x202f
            || code === 0x205f || code === 0x3000;
    }

    function hasVisible(text, from, to) {
        for (let i = from; i < to; i++) {
            if (!isSpace(text.charCodeAt(i)))
                return true;
        }
        return false;
    }

    // The statements as written, as [start, end] positions in the text without the white
    // space around them, each with its terminating semicolon, split outside quotes,
    // identifiers, comments and dollar-quoted bodies. Pieces holding only comments and
    // white space are dropped. The scan goes from one token to the next in native
    // regular-expression time, so a dump of megabytes splits quickly.
    function statementRanges(text) {
        const ranges = [];
        const n = text.length;
        const push = (from, to) => {
            while (from < to && isSpace(text.charCodeAt(from)))
                from++;
            while (to > from && isSpace(text.charCodeAt(to - 1)))
                to--;
            ranges.push([from, to]);
        };
        const token = new RegExp(tokenPattern.source, 'g');
        let start = 0;       // where the statement being read began
        let plain = 0;       // where the plain text before the next token began
        let meaningful = false;
        let match;
        while ((match = token.exec(text)) !== null) {
            const at = match.index;
            const first = text.charCodeAt(at);
            if (!meaningful && hasVisible(text, plain, at))
                meaningful = true;
            plain = at + match[0].length;
            if (first === 59 /* ; */) {
                if (meaningful)
                    push(start, plain);
                start = plain;
                meaningful = false;
            } else if (first !== 45 /* - */ && first !== 47 /* / */) {
                meaningful = true;
            }
        }
        if (meaningful || hasVisible(text, plain, n))
            push(start, n);
        return ranges;
    }

    function splitStatements(text) {
        return statementRanges(text).map(([from, to]) => text.slice(from, to));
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
    function chooseDialect(parser, statements, byId, head) {
        const opening = [];
        for (let used = 0; opening.length < 3 && opening.length < statements.length; ) {
            used += statements[opening.length].length;
            if (used > dialectSampleBudget)
                break;
            opening.push(statements[opening.length]);
        }
        const sample = opening.join('\n');
        const hints = dialectHints(sample || (statements[0] ?? head).slice(0, dialectSampleBudget));
        if (opening.length === 0)
            return hints.find((id) => byId[id]) ?? (byId.mysql ? 'mysql' : Object.keys(byId)[0]);
        const order = [...hints, 'mysql', ...Object.keys(byId)];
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

    // Where the data lines of a COPY … FROM stdin begin in its statement, which the app's split
    // ends past them (at the "\\." line); -1 for any other statement. The parser and the
    // formatter read the command alone, and the data is shown as written.
    const copyPattern = /^(?:\s+|--[^\n]*(?:\n|$)|\/\*[\s\S]*?\*\/)*COPY\s[^;]*\bFROM\s+STDIN\b[^;]*;[^\n]*\n/i;
    function copyDataStart(statement) {
        const match = copyPattern.exec(statement);
        return match && match[0].length < statement.length ? match[0].length : -1;
    }

    function format(formatter, statement, language) {
        try {
            return formatter.format(statement, { language });
        } catch (error) {
            return statement;
        }
    }

    // The statements within the budget formatted, and how many they are. The formatter costs much less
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
        return { formatted, count };
    }

    // The paste's tables and columns, each name once with every operation that uses it.
    // The parser lists "insert::db::table" and "select::table::column" entries per use, a
    // column by itself ("null") where the statement does not say its table: there the
    // statement's only table is its table, so that `a` of CREATE TABLE t and `t.a` of an
    // INSERT INTO t are one column. A star stands for columns and names none.
    class NameList {
        constructor() {
            this.entries = [];
            this.byName = new Map();
        }

        add(name, operation) {
            const upper = String(operation ?? '').toUpperCase();
            const known = this.byName.get(name);
            if (known === undefined) {
                const entry = { name, operation: upper };
                this.byName.set(name, { entry, operations: new Set([upper]) });
                this.entries.push(entry);
            } else if (!known.operations.has(upper)) {
                known.operations.add(upper);
                known.entry.operation = [...known.operations].filter((word) => word.length > 0).join(', ');
            }
        }
    }

    // Where an entry says no schema or table, the parser writes "null" (SQLite's "undefined").
    function named(scope) {
        return Boolean(scope) && scope !== 'null' && scope !== 'undefined';
    }

    // What the parser lists among the columns ("scope::column") of the statement `sql` that
    // names none: a function called by its schema's name, as pg_dump's
    // pg_catalog.set_config(…), and a string it reads as a column, one that ends in a
    // backslash ('C:\'), which some dialects' trees keep only as the column's name.
    function notColumns(ast, sql) {
        const names = new Set();
        const pending = [ast];
        while (pending.length > 0) {
            const node = pending.pop();
            if (Array.isArray(node)) {
                pending.push(...node);
                continue;
            }
            if (!node || typeof node !== 'object')
                continue;
            const name = node.type === 'function' ? node.name : null;
            if (name?.schema?.value && Array.isArray(name.name))
                names.add(`${name.schema.value}::${name.name.map((part) => part.value).join('.')}`);
            const column = node.type === 'column_ref' ? node.column : null;
            if (column?.expr?.type === 'single_quote_string')
                names.add(`${node.table ?? 'null'}::${column.expr.value}`);
            else if (typeof column === 'string' && sql.includes(`'${column}'`))
                names.add(`${node.table ?? 'null'}::${column}`);
            pending.push(...Object.values(node));
        }
        return names;
    }

    function addNames(tables, columns, parsed, sql) {
        const statementTables = new Set();
        for (const entry of parsed.tableList ?? []) {
            const [operation, db, table] = String(entry).split('::');
            if (!table)
                continue;
            statementTables.add(table);
            tables.add(named(db) ? `${db}.${table}` : table, operation);
        }
        const onlyTable = statementTables.size === 1 ? [...statementTables][0] : null;
        // The parser also lists what a table definition names (its columns, a key's words)
        // as selected; a definition selects nothing unless it is made from a query.
        const ast = astOf(parsed);
        const definesTable = ast?.type === 'create' && ast.keyword === 'table' && !ast.query_expr;
        let unnamed = null;
        for (const entry of parsed.columnList ?? []) {
            const [operation, scope, column] = String(entry).split('::');
            if (!column || column === '(.*)' || (definesTable && operation === 'select'))
                continue;
            if ((unnamed ??= notColumns(parsed.ast, sql)).has(`${scope}::${column}`))
                continue;
            const table = named(scope) ? scope : onlyTable;
            columns.add(table ? `${table}.${column}` : column, operation);
        }
    }

    function astOf(parsed) {
        const ast = parsed?.ast;
        return Array.isArray(ast) ? ast[0] : ast;
    }

    // The result object of the report. Statements shown as written are sent back as their
    // positions in the text ("from" and "to" of a statement's formatted section, and
    // "writtenFrom", where the formatted SQL goes on as written), not as copies of a text the
    // app already holds.
    function openSQL(text, dialect, dialectList, split) {
        const source = String(text ?? '');
        const byId = {};
        for (const entry of Array.isArray(dialectList) ? dialectList : [])
            byId[entry.id] = entry;
        const Parser = global.NodeSQLParser?.Parser;
        const formatter = global.sqlFormatter;
        const parser = new Parser();
        const given = Array.isArray(split?.ranges);
        const ranges = given ? split.ranges : statementRanges(source);
        const statements = ranges.map(([from, to]) => source.slice(from, to));
        const dataStarts = statements.map(copyDataStart);
        const commands = statements.map((statement, i) => (dataStarts[i] < 0 ? statement
            : statement.slice(0, dataStarts[i]).trimEnd()));
        const restFrom = given && Number.isInteger(split.restFrom) ? split.restFrom : null;
        const head = restFrom !== null ? source.slice(restFrom) : '';
        const chosen = byId[dialect] ? dialect : chooseDialect(parser, commands, byId, head);
        const entry = byId[chosen] ?? { id: 'mysql', name: 'MySQL', title: 'MySQL' };
        const option = { database: entry.name };
        const language = formatterLanguages[chosen] ?? 'sql';

        const tables = new NameList();
        const columns = new NameList();
        const details = [];
        let parsedCount = 0;
        let firstError = null;
        let parsedChars = 0;
        let deadline = null;
        const attempted = new Set();
        const shown = formatStatements(formatter, commands, language);
        for (let position = 0; position < shown.count; position++) {
            if (dataStarts[position] >= 0)
                shown.formatted[position] += `\n${statements[position].slice(dataStarts[position])}`;
        }

        const detailed = Math.min(statements.length, maximumDetails);
        for (let position = 0; position < detailed; position++) {
            const statement = commands[position];
            const index = position + 1;
            const formats = position < shown.count;
            const parses = parsedChars + statement.length <= parseBudget && (deadline === null || Date.now() < deadline);
            parsedChars += statement.length;

            let simulated = null;
            let analysis = null;
            if (parses) {
                deadline ??= Date.now() + parseTimeMs;
                attempted.add(position);
                try {
                    const parsed = parser.parse(statement, option);
                    addNames(tables, columns, parsed, statement);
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
            sections.push(formats ? { title: 'Formatted statement', sql: shown.formatted[position] }
                : { title: 'Formatted statement', from: ranges[position][0], to: ranges[position][1] });
            details.push({ index, action, target, summary: oneLine(statement), metadata, sections });
        }
        return { parser, option, entry, given, ranges, restFrom, statements, shown, tables, columns, details, attempted,
            parsedCount, firstError };
    }

    function finishSQL(opened, rest) {
        const { parser, option, entry, ranges, restFrom, statements, shown, tables, columns, details, attempted,
            parsedCount, firstError } = opened;
        const total = opened.given && Number.isInteger(rest?.total) ? Math.max(rest.total, statements.length)
            : statements.length;
        if (total > maximumDetails && details.length === maximumDetails) {
            details[details.length - 1].metadata.push(['Analysis',
                `Detailed preview lists the first ${maximumDetails} statements; the formatted SQL holds all ${total}`]);
        }

        // The rest of the paste's names, from one statement of each kind.
        const namesDeadline = Date.now() + namesTimeMs;
        let namesLeft = 0;
        for (const name of Array.isArray(rest?.names) ? rest.names : []) {
            if (attempted.has(name?.at))
                continue;
            if (Date.now() > namesDeadline) {
                namesLeft++;
                continue;
            }
            try {
                const sample = String(name?.text ?? '');
                addNames(tables, columns, parser.parse(sample, option), sample);
            } catch (error) {
                continue;
            }
        }

        const result = {
            formatted: shown.formatted.join('\n\n'),
            tables: tables.entries,
            columns: columns.entries,
            dialect: entry.title,
            statements: total,
        };
        namesLeft += Number.isInteger(rest?.namesLeft) ? rest.namesLeft : 0;
        if (namesLeft > 0)
            result.namesLeft = namesLeft;
        if (shown.count < statements.length)
            result.writtenFrom = ranges[shown.count][0];
        else if (restFrom !== null)
            result.writtenFrom = restFrom;
        if (parsedCount === 0 && total > 0 && attempted.size === 0) {
            // The opening statement alone is past the parse budget: nothing says the SQL is wrong.
            result.error = 'The first statement is longer than the preview parses; the SQL is shown as written';
            result.status = 'Not parsed';
            result.details = [];
        } else if (parsedCount === 0 && total > 0) {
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

    function inspectSQL(text, dialect, dialectList, split) {
        return finishSQL(openSQL(text, dialect, dialectList, split), split);
    }
    inspectSQL.open = openSQL;
    inspectSQL.finish = finishSQL;

    global.inspectSQL = inspectSQL;
})(globalThis);
