// The regex tool's runner: a JavaScript regular expression over a test text, with its limits.
// `qelRun(p, f, s, r)` takes the pattern, the flag letters, the subject and the replacement and
// returns one JSON text: {"error": message}, or {"m": matches, "r": replaced, "slow": stopped,
// "count": every match, "counted": whether that count is whole}; past the matches kept, the
// rest are only counted, as far as the time limit goes.

const timeLimitMs = 1500;
const maximumMatches = 1000;
const detailedMatches = 200;

// The name of each capturing group by its number (index 0 unused): named groups by their
// name, numbered ones undefined. The labels follow the groups' places in the pattern, since
// two groups may capture the same text.
function groupNamesByNumber(pattern) {
    const names = [undefined];
    let inClass = false;
    for (let i = 0; i < pattern.length; i++) {
        const c = pattern[i];
        if (c === '\\') {
            i++;
            continue;
        }
        if (inClass) {
            if (c === ']')
                inClass = false;
            continue;
        }
        if (c === '[') {
            inClass = true;
            continue;
        }
        if (c !== '(')
            continue;
        if (pattern[i + 1] !== '?') {
            names.push(undefined);
        } else if (pattern[i + 2] === '<' && pattern[i + 3] !== '=' && pattern[i + 3] !== '!') {
            const end = pattern.indexOf('>', i + 3);
            names.push(end > i + 3 ? pattern.slice(i + 3, end) : undefined);
        }
    }
    return names;
}

export function qelRun(p, f, s, r) {
    let re;
    try {
        if (!p)
            throw new Error('Enter a pattern');
        re = new RegExp(p, f);
        try {
            re = new RegExp(p, f + 'd');
        } catch {
            // Without capture indices the groups simply carry no positions.
        }
    } catch (error) {
        return JSON.stringify({ error: String(error?.message ?? error) });
    }

    const ms = [];
    const t0 = Date.now();
    let slow = false;
    let count = 0;
    let counted = true;
    if (re.global || re.sticky) {
        re.lastIndex = 0;
        let m;
        while (ms.length < maximumMatches && (m = re.exec(s)) !== null) {
            ms.push(m);
            if (m[0] === '')
                re.lastIndex += 1;
            if (!re.global)
                break;
            if (Date.now() - t0 > timeLimitMs) {
                slow = true;
                break;
            }
        }
        count = ms.length;
        if (!slow && re.global && ms.length === maximumMatches) {
            while ((m = re.exec(s)) !== null) {
                count++;
                if (m[0] === '')
                    re.lastIndex += 1;
                if (count % 1024 === 0 && Date.now() - t0 > timeLimitMs) {
                    counted = false; // at least this many
                    break;
                }
            }
        }
    } else {
        const m = re.exec(s);
        if (m)
            ms.push(m);
        count = ms.length;
    }

    const names = ms.length > 0 && ms[0].groups ? Object.keys(ms[0].groups) : [];
    const byNumber = names.length > 0 ? groupNamesByNumber(p) : [];
    const label = (k) => (byNumber[k] !== undefined && names.includes(byNumber[k]) ? `<${byNumber[k]}>` : `$${k}`);
    const matches = ms.map((m, position) => {
        const g = [];
        if (position < detailedMatches) {
            for (let k = 1; k < m.length; k++) {
                const v = m[k];
                const start = m.indices && m.indices[k] ? m.indices[k][0] : -1;
                g.push({ k: label(k), p: start, v: v === undefined ? null : JSON.stringify(v).slice(1, -1) });
            }
        }
        return { i: m.index, t: m[0], n: m.length, g };
    });

    let rep = s;
    if (!slow) {
        try {
            rep = s.replace(re, r);
        } catch {
            rep = s;
        }
    }
    return JSON.stringify({ m: matches, r: rep, slow, count, counted: counted && !slow });
}
