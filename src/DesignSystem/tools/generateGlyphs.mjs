#!/usr/bin/env node
// Turns the icon packages' SVG outlines into the glyph builders of the icon library.
//
//   node generateGlyphs.mjs <glyph-sources.json> <node_modules> <output folder>
//
// Writes LibraryGlyphsHeavy, LibraryGlyphsLight and LibraryGlyphsFilled (.h and .cpp). Each
// builder is straight-line code of moveTo, lineTo, quadTo and closeSubpath in the 20-unit glyph
// box (origin top left, y downward), so the library fills them with the non-zero rule exactly as
// the packages' SVGs are filled. Cubic curves and arcs are approximated by quadratic curves
// that stay within a small fraction of a unit of the original.

import fs from 'node:fs';
import path from 'node:path';

const [sourcesFile, modulesDir, outDir] = process.argv.slice(2);
if (!sourcesFile || !modulesDir || !outDir) {
    console.error('usage: generateGlyphs.mjs <glyph-sources.json> <node_modules> <output folder>');
    process.exit(2);
}

const sources = JSON.parse(fs.readFileSync(sourcesFile, 'utf8'));
const BOX = 20;
// Largest distance, in glyph units, between a quadratic approximation and the curve it replaces.
const TOLERANCE = 0.004;

// ---------------------------------------------------------------------------------------------
// SVG path data

function tokenize(d) {
    const tokens = [];
    const re = /([MmLlHhVvCcSsQqTtAaZz])|([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/g;
    let m;
    while ((m = re.exec(d)) !== null) {
        if (m[1]) tokens.push({ cmd: m[1] });
        else tokens.push({ num: parseFloat(m[2]) });
    }
    return tokens;
}

function readFlag(d, state) {
    const v = state.nextNumber();
    if (v !== 0 && v !== 1) throw new Error('arc flags must be written apart ("0 1", not "01")');
    return v;
}

// Parses path data into absolute segments: {op:'M'|'L'|'Q'|'C'|'Z', pts:[...]}.
function parsePath(d) {
    const tokens = tokenize(d);
    let i = 0;
    const out = [];
    let cx = 0, cy = 0, sx = 0, sy = 0;
    let lastCubicCtrl = null, lastQuadCtrl = null;
    let cmd = null;
    const state = { nextNumber: () => {
        const t = tokens[i++];
        if (!t || t.num === undefined) throw new Error(`number expected in path data at token ${i}`);
        return t.num;
    } };
    const num = () => state.nextNumber();

    while (i < tokens.length) {
        if (tokens[i].cmd) cmd = tokens[i++].cmd;
        else if (cmd === null) throw new Error('path data must start with a command');
        const rel = cmd === cmd.toLowerCase();
        const C = cmd.toUpperCase();
        const ox = rel ? cx : 0, oy = rel ? cy : 0;
        switch (C) {
        case 'M': {
            cx = ox + num(); cy = oy + num();
            sx = cx; sy = cy;
            out.push({ op: 'M', pts: [[cx, cy]] });
            cmd = rel ? 'l' : 'L';
            lastCubicCtrl = lastQuadCtrl = null;
            continue;
        }
        case 'L': cx = ox + num(); cy = oy + num(); out.push({ op: 'L', pts: [[cx, cy]] }); lastCubicCtrl = lastQuadCtrl = null; break;
        case 'H': cx = ox + num(); out.push({ op: 'L', pts: [[cx, cy]] }); lastCubicCtrl = lastQuadCtrl = null; break;
        case 'V': cy = oy + num(); out.push({ op: 'L', pts: [[cx, cy]] }); lastCubicCtrl = lastQuadCtrl = null; break;
        case 'C': {
            const p1 = [ox + num(), oy + num()], p2 = [ox + num(), oy + num()], p3 = [ox + num(), oy + num()];
            out.push({ op: 'C', pts: [p1, p2, p3] });
            lastCubicCtrl = p2; lastQuadCtrl = null; [cx, cy] = p3; break;
        }
        case 'S': {
            const p1 = lastCubicCtrl ? [2 * cx - lastCubicCtrl[0], 2 * cy - lastCubicCtrl[1]] : [cx, cy];
            const p2 = [ox + num(), oy + num()], p3 = [ox + num(), oy + num()];
            out.push({ op: 'C', pts: [p1, p2, p3] });
            lastCubicCtrl = p2; lastQuadCtrl = null; [cx, cy] = p3; break;
        }
        case 'Q': {
            const p1 = [ox + num(), oy + num()], p2 = [ox + num(), oy + num()];
            out.push({ op: 'Q', pts: [p1, p2] });
            lastQuadCtrl = p1; lastCubicCtrl = null; [cx, cy] = p2; break;
        }
        case 'T': {
            const p1 = lastQuadCtrl ? [2 * cx - lastQuadCtrl[0], 2 * cy - lastQuadCtrl[1]] : [cx, cy];
            const p2 = [ox + num(), oy + num()];
            out.push({ op: 'Q', pts: [p1, p2] });
            lastQuadCtrl = p1; lastCubicCtrl = null; [cx, cy] = p2; break;
        }
        case 'A': {
            const rx = num(), ry = num(), rot = num();
            const large = readFlag(d, state), sweep = readFlag(d, state);
            const end = [ox + num(), oy + num()];
            for (const c of arcToCubics([cx, cy], rx, ry, rot, large, sweep, end)) out.push({ op: 'C', pts: c });
            lastCubicCtrl = lastQuadCtrl = null; [cx, cy] = end; break;
        }
        case 'Z':
            out.push({ op: 'Z', pts: [] });
            cx = sx; cy = sy;
            lastCubicCtrl = lastQuadCtrl = null;
            continue;
        default:
            throw new Error(`unknown path command ${cmd}`);
        }
    }
    return out;
}

// Endpoint-parameterised elliptical arc to cubic Béziers of at most 90 degrees each.
function arcToCubics(p0, rx, ry, rotDeg, large, sweep, p1) {
    if (rx === 0 || ry === 0) return [[p0, p1, p1]];
    rx = Math.abs(rx); ry = Math.abs(ry);
    const phi = rotDeg * Math.PI / 180, cos = Math.cos(phi), sin = Math.sin(phi);
    const dx = (p0[0] - p1[0]) / 2, dy = (p0[1] - p1[1]) / 2;
    const x1 = cos * dx + sin * dy, y1 = -sin * dx + cos * dy;
    const lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) { rx *= Math.sqrt(lambda); ry *= Math.sqrt(lambda); }
    const num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    let k = Math.sqrt(Math.max(0, num / den));
    if (large === sweep) k = -k;
    const cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
    const cx = cos * cxp - sin * cyp + (p0[0] + p1[0]) / 2;
    const cy = sin * cxp + cos * cyp + (p0[1] + p1[1]) / 2;
    const angle = (ux, uy, vx, vy) => {
        const a = Math.atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        return a;
    };
    const t1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    let dt = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (!sweep && dt > 0) dt -= 2 * Math.PI;
    if (sweep && dt < 0) dt += 2 * Math.PI;
    const n = Math.max(1, Math.ceil(Math.abs(dt) / (Math.PI / 2) - 1e-9));
    const step = dt / n;
    const alpha = 4 / 3 * Math.tan(step / 4);
    const point = (t) => {
        const ex = rx * Math.cos(t), ey = ry * Math.sin(t);
        return [cos * ex - sin * ey + cx, sin * ex + cos * ey + cy];
    };
    const deriv = (t) => {
        const ex = -rx * Math.sin(t), ey = ry * Math.cos(t);
        return [cos * ex - sin * ey, sin * ex + cos * ey];
    };
    const cubics = [];
    for (let s = 0; s < n; s++) {
        const ta = t1 + s * step, tb = ta + step;
        const a = point(ta), b = point(tb), da = deriv(ta), db = deriv(tb);
        cubics.push([[a[0] + alpha * da[0], a[1] + alpha * da[1]], [b[0] - alpha * db[0], b[1] - alpha * db[1]],
                     s === n - 1 ? p1 : b]);
    }
    return cubics;
}

// ---------------------------------------------------------------------------------------------
// Cubic to quadratic

const lerp = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];

function splitCubic(p0, p1, p2, p3, t) {
    const a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
    const d = lerp(a, b, t), e = lerp(b, c, t), f = lerp(d, e, t);
    return [[p0, a, d, f], [f, e, c, p3]];
}

// Distance bound between a cubic and the quadratic with control (3(p1+p2) - p0 - p3) / 4.
function quadError(p0, p1, p2, p3) {
    const x = p3[0] - 3 * p2[0] + 3 * p1[0] - p0[0];
    const y = p3[1] - 3 * p2[1] + 3 * p1[1] - p0[1];
    return Math.sqrt(3) / 36 * Math.hypot(x, y);
}

function cubicToQuads(p0, p1, p2, p3, tolerance, depth = 0) {
    if (depth >= 10 || quadError(p0, p1, p2, p3) <= tolerance) {
        const c = [(3 * (p1[0] + p2[0]) - p0[0] - p3[0]) / 4, (3 * (p1[1] + p2[1]) - p0[1] - p3[1]) / 4];
        return [[c, p3]];
    }
    const [a, b] = splitCubic(p0, p1, p2, p3, 0.5);
    return [...cubicToQuads(...a, tolerance, depth + 1), ...cubicToQuads(...b, tolerance, depth + 1)];
}

// ---------------------------------------------------------------------------------------------
// Normalising to the glyph box and writing C++

function readOutline(file) {
    const svg = fs.readFileSync(file, 'utf8');
    const viewBox = /viewBox="([^"]+)"/.exec(svg);
    if (!viewBox) throw new Error(`${file}: no viewBox`);
    const [vx, vy, vw, vh] = viewBox[1].trim().split(/[\s,]+/).map(Number);
    const paths = [...svg.matchAll(/<path\b[^>]*\bd="([^"]+)"/g)].map((m) => m[1]);
    if (paths.length === 0) throw new Error(`${file}: no path`);
    const scale = BOX / Math.max(vw, vh);
    const map = ([x, y]) => [(x - vx) * scale, (y - vy) * scale];
    const tolerance = TOLERANCE / scale;

    const ops = [];
    for (const d of paths) {
        let current = null, open = false;
        for (const seg of parsePath(d)) {
            if (seg.op === 'M') {
                if (open) ops.push({ op: 'Z' });
                ops.push({ op: 'M', p: map(seg.pts[0]) });
                current = seg.pts[0]; open = true;
            } else if (seg.op === 'L') {
                ops.push({ op: 'L', p: map(seg.pts[0]) }); current = seg.pts[0];
            } else if (seg.op === 'Q') {
                ops.push({ op: 'Q', c: map(seg.pts[0]), p: map(seg.pts[1]) }); current = seg.pts[1];
            } else if (seg.op === 'C') {
                for (const [c, p] of cubicToQuads(current, ...seg.pts, tolerance)) ops.push({ op: 'Q', c: map(c), p: map(p) });
                current = seg.pts[2];
            } else if (seg.op === 'Z') {
                if (open) ops.push({ op: 'Z' });
                open = false;
            }
        }
        if (open) ops.push({ op: 'Z' });
    }
    return ops;
}

const fmt = (v) => {
    let s = (Math.round(v * 1000) / 1000).toFixed(3).replace(/\.?0+$/, '');
    if (s === '-0') s = '0';
    return s.includes('.') ? s : `${s}.0`;
};
const same = (a, b) => fmt(a[0]) === fmt(b[0]) && fmt(a[1]) === fmt(b[1]);

// A few outlines reach the very edge of the icon grid (or past it); they are shrunk about the
// centre just enough to keep every point inside the margin, so no icon is ever clipped.
const MARGIN = 0.208;
function fitToBox(ops, glyph) {
    let reach = 0;
    for (const o of ops) {
        for (const p of [o.p, o.c]) {
            if (!p) continue;
            for (const v of p) reach = Math.max(reach, Math.abs(v - BOX / 2));
        }
    }
    const limit = BOX / 2 - MARGIN;
    if (reach <= limit) return ops;
    const k = limit / reach;
    fitted.push(`${glyph} (${k.toFixed(3)})`);
    const f = (p) => p && [BOX / 2 + (p[0] - BOX / 2) * k, BOX / 2 + (p[1] - BOX / 2) * k];
    return ops.map((o) => ({ op: o.op, p: f(o.p), c: f(o.c) }));
}
const fitted = [];

function builderBody(ops) {
    const lines = [];
    let current = null, start = null, segments = 0;
    for (const o of ops) {
        if (o.op === 'M') {
            lines.push(`    path.moveTo(${fmt(o.p[0])}, ${fmt(o.p[1])});`);
            current = start = o.p; segments = 0;
        } else if (o.op === 'L') {
            if (same(o.p, current)) continue;
            lines.push(`    path.lineTo(${fmt(o.p[0])}, ${fmt(o.p[1])});`);
            current = o.p; segments++;
        } else if (o.op === 'Q') {
            if (same(o.p, current) && same(o.c, current)) continue;
            lines.push(`    path.quadTo(${fmt(o.c[0])}, ${fmt(o.c[1])}, ${fmt(o.p[0])}, ${fmt(o.p[1])});`);
            current = o.p; segments++;
        } else if (o.op === 'Z') {
            lines.push('    path.closeSubpath();');
            current = start;
        }
    }
    return lines.join('\n');
}

const reserved = new Set(['delete', 'public', 'private', 'protected', 'new', 'default', 'register', 'switch',
                          'case', 'class', 'struct', 'union', 'operator', 'template', 'this', 'true', 'false']);

export function builderName(glyph) {
    const words = glyph.replace(/^_/, '').split('_').filter(Boolean);
    let name = words.map((w, i) => (i === 0 ? w : w[0].toUpperCase() + w.slice(1))).join('');
    if (/^[0-9]/.test(name)) name = `number${name}`;
    if (reserved.has(name)) name += 'Glyph';
    return name;
}

function packageFile(pkg, glyph, suffix = '') {
    const file = path.join(modulesDir, pkg, sources.style, `${sources.renamed[glyph] ?? glyph}${suffix}.svg`);
    if (!fs.existsSync(file)) throw new Error(`${file} is missing: run npm ci in the source folder`);
    return file;
}

function writeSet(namespace, entries) {
    const header = [
        '// Generated by src/DesignSystem/tools/generateGlyphs.mjs from the Material Symbols outlines',
        '// (Apache License 2.0). Do not edit: edit the generator or glyph-sources.json instead.',
        '#pragma once',
        '',
        '#include "DesignSystem/LibraryGlyphBuilder.h"',
        '',
        '#include <span>',
        '',
        'class QPainterPath;',
        '',
        `namespace DesignSystem::${namespace} {`,
        '',
        ...entries.map((e) => `void ${e.fn}(QPainterPath& path); // ${e.glyph}`),
        '',
        '// Every builder of this set under its glyph name, in ascending order of the names.',
        'std::span<const LibraryGlyphBuilder> all();',
        '',
        `} // namespace DesignSystem::${namespace}`,
        '',
    ].join('\n');
    const source = [
        '// Generated by src/DesignSystem/tools/generateGlyphs.mjs; do not edit.',
        `#include "DesignSystem/${namespace}.h"`,
        '',
        '#include <QPainterPath>',
        '',
        `namespace DesignSystem::${namespace} {`,
        '',
        ...entries.map((e) => `void ${e.fn}(QPainterPath& path)\n{\n${e.body}\n}\n`),
        'std::span<const LibraryGlyphBuilder> all()',
        '{',
        '    static constexpr LibraryGlyphBuilder builders[] = {',
        ...entries.map((e) => `        {u"${e.glyph}", &${e.fn}},`),
        '    };',
        '    return builders;',
        '}',
        '',
        `} // namespace DesignSystem::${namespace}`,
        '',
    ].join('\n');
    writeIfChanged(path.join(outDir, `${namespace}.h`), header);
    writeIfChanged(path.join(outDir, `${namespace}.cpp`), source);
}

function writeIfChanged(file, text) {
    if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text) return;
    fs.writeFileSync(file, text);
}

fs.mkdirSync(outDir, { recursive: true });
const glyphs = [...sources.glyphs].sort();
for (const namespace of ['LibraryGlyphsHeavy', 'LibraryGlyphsLight']) {
    const pkg = sources.weights[namespace];
    writeSet(namespace, glyphs.map((glyph) => ({
        glyph, fn: builderName(glyph), body: builderBody(fitToBox(readOutline(packageFile(pkg, glyph)), `${namespace}.${glyph}`)),
    })));
}
writeSet('LibraryGlyphsFilled', [...sources.filled].sort().map((glyph) => ({
    glyph, fn: builderName(glyph),
    body: builderBody(fitToBox(readOutline(packageFile(sources.weights.LibraryGlyphsFilled, glyph, '-fill')), `LibraryGlyphsFilled.${glyph}`)),
})));
if (fitted.length > 0) console.log(`Shrunk to fit the icon grid: ${fitted.join(', ')}`);
