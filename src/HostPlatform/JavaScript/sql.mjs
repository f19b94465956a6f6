// SQL inspection in the worker: the four scripts whose paths the app passes on the command
// line (node-sql-parser, sql-formatter, then our own "simulate" and "inspect"), loaded in
// that order into this process's global scope on the first request, as one shared context
// in which "inspect" defines `inspectSQL`.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
let loaded = null; // the inspectSQL function, or null when the scripts could not all be loaded

function load(paths) {
    if (loaded !== null || paths.length !== 4)
        return loaded;
    const [parser, formatter, simulate, inspect] = paths;
    globalThis.NodeSQLParser = require(parser);
    globalThis.sqlFormatter = require(formatter);
    require(simulate);
    require(inspect);
    loaded = typeof globalThis.inspectSQL === 'function' ? globalThis.inspectSQL : null;
    return loaded;
}

// The answer body of one "sql" request. {"prime":true} loads the scripts and answers
// {"ready":true}; {"collect":true} runs a full collection, so one large paste leaves no
// garbage for the next; any other request inspects its "text" in its "dialect" and answers
// {"result": object}, or {} when the scripts threw or returned no object. Scripts that could
// not all be loaded answer {"unavailable":true}.
export function qelInspectSQL(request, scriptPaths) {
    if (request.collect) {
        globalThis.gc?.();
        return '{}';
    }
    let inspect;
    try {
        inspect = load(scriptPaths);
    } catch {
        inspect = null;
    }
    if (!inspect)
        return '{"unavailable":true}';
    if (request.prime)
        return '{"ready":true}';
    try {
        const result = inspect(String(request.text ?? ''), String(request.dialect ?? 'auto'), request.dialects ?? [],
            request.split ?? null);
        if (result !== null && typeof result === 'object' && !Array.isArray(result))
            return `{"result":${JSON.stringify(result)}}`;
    } catch {
        // A script exception is this request's alone: the next one starts clean.
    }
    return '{}';
}
