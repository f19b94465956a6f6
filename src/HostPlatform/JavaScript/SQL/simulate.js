// What one parsed SQL statement does, told as the statement cards show it: its kind, its
// target, its WHERE clause and the tables of its effect (the rows it inserts, the values it
// sets, the columns it returns, the table it defines). Runs after node-sql-parser and
// sql-formatter were loaded and before "inspect", which calls `simulateSQLStatement`.
'use strict';

(function (global) {
    // Past this many rows a table shows the first ones and says how many there were.
    const maximumTableRows = 1000;

    function text(value) {
        if (value === null || value === undefined)
            return '';
        if (typeof value === 'string')
            return value;
        if (typeof value === 'number' || typeof value === 'boolean')
            return String(value);
        if (typeof value === 'object' && 'value' in value && typeof value.value !== 'object')
            return String(value.value);
        return '';
    }

    function expressionText(parser, expression, option) {
        if (expression === null || expression === undefined)
            return '';
        if (typeof expression !== 'object')
            return String(expression);
        try {
            return parser.exprToSQL(expression, option) ?? '';
        } catch (error) {
            return text(expression);
        }
    }

    function tableName(entry) {
        if (!entry || typeof entry !== 'object')
            return '';
        const table = text(entry.table);
        if (!table)
            return '';
        const db = text(entry.db);
        return db ? `${db}.${table}` : table;
    }

    function tableNames(entries) {
        const list = Array.isArray(entries) ? entries : entries ? [entries] : [];
        return list.map(tableName).filter((name) => name.length > 0);
    }

    function limitedTable(title, columns, rows, noun) {
        const section = { title, columns, rows: rows.slice(0, maximumTableRows), note: '' };
        if (rows.length > maximumTableRows)
            section.note = `Showing the first ${maximumTableRows} of ${rows.length} ${noun}.`;
        return section;
    }

    function actionOf(ast) {
        const type = text(ast.type).toUpperCase();
        if (type === 'SELECT' && Array.isArray(ast.with) && ast.with.length > 0)
            return 'WITH';
        if (type === 'TRANSACTION') {
            const action = text(ast.expr?.action).toUpperCase();
            return action || 'BEGIN';
        }
        return type || 'SQL';
    }

    function targetOf(ast, action) {
        switch (action) {
        case 'SELECT':
        case 'WITH':
            return tableNames(ast.from).join(', ');
        case 'TRUNCATE':
        case 'DROP':
            return tableNames(ast.name).join(', ') || text(ast.name);
        default:
            return tableNames(ast.table).join(', ');
        }
    }

    function insertRows(parser, ast, option) {
        const values = ast.values?.type === 'values' ? ast.values.values : Array.isArray(ast.values) ? ast.values : null;
        if (!Array.isArray(values))
            return null;
        const rows = values.map((row) => (Array.isArray(row?.value) ? row.value : []).map((cell) => expressionText(parser, cell, option)));
        const width = rows.reduce((most, row) => Math.max(most, row.length), 0);
        let columns = Array.isArray(ast.columns) ? ast.columns.map((column) => text(column) || expressionText(parser, column, option)) : [];
        if (columns.length === 0)
            columns = Array.from({ length: width }, (_, i) => `Column ${i + 1}`);
        return { section: limitedTable('Rows to insert', columns, rows, 'rows'), count: rows.length };
    }

    // A column reference as it reads without the dialect's quoting ("u.id"); empty for other expressions.
    function columnName(expression) {
        if (expression?.type !== 'column_ref')
            return '';
        const column = expression.column;
        const name = typeof column === 'object' && column !== null ? text(column.expr ?? column) : text(column);
        return expression.table ? `${text(expression.table)}.${name}` : name;
    }

    function resultColumns(parser, ast, option) {
        const columns = Array.isArray(ast.columns) ? ast.columns : [];
        const rows = columns.map((column) => {
            const expression = column?.expr ? expressionText(parser, column.expr, option) : text(column);
            const alias = text(column?.as);
            return [alias || columnName(column?.expr) || expression, expression];
        });
        return rows.length > 0 ? limitedTable('Result columns', ['Column', 'Expression'], rows, 'columns') : null;
    }

    function sourcesAndJoins(parser, ast, option) {
        const from = Array.isArray(ast.from) ? ast.from : [];
        const rows = from.map((entry) => [
            tableName(entry) || (entry?.expr ? '(subquery)' : ''),
            text(entry?.as),
            text(entry?.join) || 'FROM',
            entry?.on ? expressionText(parser, entry.on, option) : '',
        ]);
        return rows.length > 1 ? limitedTable('Sources and joins', ['Source', 'Alias', 'Join', 'On'], rows, 'sources') : null;
    }

    function ctes(parser, ast, option) {
        if (!Array.isArray(ast.with) || ast.with.length === 0)
            return null;
        const rows = ast.with.map((cte) => {
            let definition = '';
            try {
                definition = cte?.stmt?.ast ? parser.sqlify(cte.stmt.ast, option) : '';
            } catch (error) {
                definition = '';
            }
            return [text(cte?.name), definition];
        });
        return limitedTable('CTEs', ['CTE', 'Definition'], rows, 'CTEs');
    }

    function rowChanges(parser, ast, option) {
        const set = Array.isArray(ast.set) ? ast.set : [];
        const rows = set.map((entry) => [
            entry?.table ? `${text(entry.table)}.${text(entry.column)}` : text(entry?.column),
            expressionText(parser, entry?.value, option),
        ]);
        return rows.length > 0 ? limitedTable('Row changes', ['Column', 'New value'], rows, 'changes') : null;
    }

    function tableDefinition(parser, ast, option) {
        const definitions = Array.isArray(ast.create_definitions) ? ast.create_definitions : [];
        const rows = definitions
            .filter((entry) => entry?.resource === 'column')
            .map((entry) => {
                const definition = entry.definition ?? {};
                let type = text(definition.dataType);
                if (definition.length !== undefined && definition.length !== null)
                    type += `(${definition.length}${definition.scale !== undefined && definition.scale !== null ? `, ${definition.scale}` : ''})`;
                const constraints = [];
                if (entry.primary_key)
                    constraints.push('PRIMARY KEY');
                if (entry.nullable?.value)
                    constraints.push(String(entry.nullable.value).toUpperCase());
                if (entry.unique)
                    constraints.push('UNIQUE');
                if (entry.auto_increment)
                    constraints.push(String(entry.auto_increment).toUpperCase());
                if (entry.default_val)
                    constraints.push(`DEFAULT ${expressionText(parser, entry.default_val.value, option)}`);
                return [text(entry.column?.column ?? entry.column), type, constraints.join(' ')];
            });
        return rows.length > 0 ? limitedTable('Table definition', ['Column', 'Type', 'Constraints'], rows, 'columns') : null;
    }

    function schemaChanges(parser, ast, option) {
        const changes = Array.isArray(ast.expr) ? ast.expr : [];
        const rows = changes.map((change) => [
            text(change?.action).toUpperCase(),
            text(change?.column?.column ?? change?.column) || text(change?.resource),
            change?.definition ? text(change.definition.dataType) : '',
        ]);
        return rows.length > 0 ? limitedTable('Schema changes', ['Change', 'Object', 'Definition'], rows, 'changes') : null;
    }

    // The statement's kind, target, metadata pairs and effect tables. `option` is the
    // parser's option of the chosen dialect.
    function simulateSQLStatement(parser, ast, option) {
        const action = actionOf(ast);
        const target = targetOf(ast, action);
        const metadata = [['Operation', action], ['Target / source', target || 'No table']];
        if (ast.where)
            metadata.push(['WHERE', expressionText(parser, ast.where, option)]);
        const sections = [];
        const add = (section) => {
            if (section)
                sections.push(section);
        };
        switch (action) {
        case 'INSERT':
        case 'REPLACE': {
            const inserted = insertRows(parser, ast, option);
            if (inserted) {
                metadata.push(['Rows', String(inserted.count)]);
                add(inserted.section);
            }
            break;
        }
        case 'SELECT':
        case 'WITH':
            add(resultColumns(parser, ast, option));
            add(ctes(parser, ast, option));
            add(sourcesAndJoins(parser, ast, option));
            break;
        case 'UPDATE':
            add(rowChanges(parser, ast, option));
            break;
        case 'CREATE':
            add(tableDefinition(parser, ast, option));
            break;
        case 'ALTER':
            add(schemaChanges(parser, ast, option));
            break;
        default:
            break;
        }
        return { action, target, metadata, sections };
    }

    global.simulateSQLStatement = simulateSQLStatement;
})(globalThis);
