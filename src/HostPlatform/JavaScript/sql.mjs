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

// An opening read by a request whose split's names follow, kept for the request that
// brings them; any other request drops it.
let opened = null;

// A full collection once the answer is written, so that one large paste leaves no garbage
// for the next and no paste waits for the collection of the one before: a request that
// arrives meanwhile is read once it is done.
function collectLater() {
    setImmediate(() => globalThis.gc?.());
}

// The answer body of one "sql" request. {"prime":true} loads the scripts and answers
// {"ready":true}. A request whose split has "namesFollow" reads its opening and answers
// {"pending":true}; the next request, {"rest": the rest of the split}, completes it. Any
// other request inspects its "text" in its "dialect". An inspection answers
// {"result": object}, or {} when the scripts threw or returned no object, or when no opening
// waits for a "rest". Scripts that could not all be loaded answer {"unavailable":true}.
export function qelInspectSQL(request, scriptPaths) {
    const waiting = opened;
    opened = null;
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
    const text = String(request.text ?? '');
    const dialect = String(request.dialect ?? 'auto');
    try {
        if (request.split?.namesFollow === true) {
            if (typeof inspect.open !== 'function')
                return '{}';
            opened = inspect.open(text, dialect, request.dialects ?? [], request.split);
            return '{"pending":true}';
        }
        collectLater();
        let result = null;
        if (request.rest === undefined)
            result = inspect(text, dialect, request.dialects ?? [], request.split ?? null);
        else if (waiting !== null && typeof inspect.finish === 'function')
            result = inspect.finish(waiting, request.rest);
        if (result !== null && typeof result === 'object' && !Array.isArray(result))
            return `{"result":${JSON.stringify(result)}}`;
    } catch {
        // A script exception is this request's alone: the next one starts clean.
    }
    return '{}';
}
