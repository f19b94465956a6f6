// A stand-in "inspect" for the bridge tests: "loop" never answers, "throw" throws,
// "sleep" answers after a second, "string" returns no object, "pid" answers with the
// worker's process id; anything else answers with the text it was sent and the dialect
// arguments.
'use strict';
globalThis.inspectSQL = function (text, dialect, dialectList) {
    if (text === 'loop')
        for (;;) {}
    if (text === 'throw')
        throw new Error('boom');
    if (text === 'string')
        return 'not an object';
    if (text === 'pid')
        return { formatted: String(process.pid), dialect, statements: 0 };
    if (text === 'sleep') {
        const end = Date.now() + 1000;
        while (Date.now() < end) {}
    }
    return { formatted: text, dialect, statements: Array.isArray(dialectList) ? dialectList.length : -1 };
};
