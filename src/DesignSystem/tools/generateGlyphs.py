#!/usr/bin/env python3
"""Turns the icon font's outlines into the glyph builders of the icon library.

    python3 generateGlyphs.py <glyph-sources.json> <node_modules> <output folder>

Writes LibraryGlyphsHeavy, LibraryGlyphsLight and LibraryGlyphsFilled (.h and .cpp). Each builder
is straight-line code of moveTo, lineTo, quadTo and closeSubpath in the 20-unit glyph box (origin
top left, y downward). The font's TrueType contours are quadratic already, so the builders repeat
its points: the on-curve points the format leaves implied become explicit midpoints, and a
straight closing edge is written as a line back to the start before the close.
"""

import json
import os
import sys

from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ttLib import TTFont

BOX = 20.0
UNITS_PER_BOX = 960.0
# No ink may come nearer the edge of the box than this, so a glyph drawn into a frame of its own
# size is never clipped. Nothing is shrunk to make a glyph fit: a glyph outside fails the build.
MARGIN = 0.208

RESERVED = {'delete', 'public', 'private', 'protected', 'new', 'default', 'register', 'switch',
            'case', 'class', 'struct', 'union', 'operator', 'template', 'this', 'true', 'false'}


def builder_name(glyph):
    words = [w for w in glyph.lstrip('_').split('_') if w]
    name = words[0] + ''.join(w[0].upper() + w[1:] for w in words[1:])
    if name[0].isdigit():
        name = 'number' + name
    if name in RESERVED:
        name += 'Glyph'
    return name


def box_point(point):
    x, y = point
    return (x * BOX / UNITS_PER_BOX, BOX - y * BOX / UNITS_PER_BOX)


def contours_of(glyph_set, name):
    """The glyph's contours as lists of (point, on_curve), in glyph-box units."""
    pen = RecordingPointPen()
    glyph_set[name].drawPoints(pen)
    contours, current = [], None
    for method, args, _ in pen.value:
        if method == 'beginPath':
            current = []
        elif method == 'addPoint':
            current.append((box_point(args[0]), args[1] is not None))
        elif method == 'endPath':
            contours.append(current)
    return contours


def segments_of(contour):
    """One contour as a start point and a list of ('L', end) and ('Q', control, end)."""
    if not any(on for _, on in contour):
        # A contour of off-curve points only (a dot) starts at the point the format implies
        # before its first: the midpoint of its last and first, the dot's lowest point.
        (a, _), (b, _) = contour[-1], contour[0]
        contour = [(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), True)] + contour
    first = next(i for i, (_, on) in enumerate(contour) if on)
    points = contour[first:] + contour[:first]
    start = points[0][0]
    segments, control = [], None
    for point, on in points[1:] + [points[0]]:
        if on:
            segments.append(('Q', control, point) if control else ('L', point))
            control = None
        elif control:
            mid = ((control[0] + point[0]) / 2, (control[1] + point[1]) / 2)
            segments.append(('Q', control, mid))
            control = point
        else:
            control = point
    if all(segment[0] == 'Q' for segment in segments):
        # A contour of curves only (a dot, the edge of a ring) starts at its lowest point.
        lowest = max(range(len(segments)), key=lambda i: (round(segments[i][-1][1], 3), -segments[i][-1][0]))
        segments = segments[lowest + 1:] + segments[:lowest + 1]
        start = segments[-1][-1]
    return start, segments


def signed_area(start, segments):
    """Shoelace area with y downward (positive for clockwise on screen), curves included."""
    area, current = 0.0, start
    for segment in segments:
        end = segment[-1]
        area += current[0] * end[1] - end[0] * current[1]
        if segment[0] == 'Q':
            c = segment[1]
            # The region between a quadratic and its chord is two thirds of the triangle it spans.
            area += 2.0 / 3.0 * ((c[0] - current[0]) * (end[1] - current[1])
                                 - (end[0] - current[0]) * (c[1] - current[1]))
        current = end
    return area / 2


def fmt(value):
    text = f'{round(value * 1000) / 1000:.3f}'.rstrip('0')
    text = text + '0' if text.endswith('.') else text
    return '0.0' if text == '-0.0' else text


def builder_body(glyph, contours, least_area):
    lines = []
    kept = 0
    for contour in contours:
        start, segments = segments_of(contour)
        if abs(signed_area(start, segments)) <= least_area:
            continue
        kept += 1
        for segment in segments:
            for point in segment[1:]:
                for value in point:
                    if not MARGIN - 5e-4 <= value <= BOX - MARGIN + 5e-4:
                        raise SystemExit(f'{glyph}: point {fmt(point[0])}, {fmt(point[1])} lies outside '
                                         f'{MARGIN}-{BOX - MARGIN} of the glyph box')
        lines.append(f'    path.moveTo({fmt(start[0])}, {fmt(start[1])});')
        current = (fmt(start[0]), fmt(start[1]))
        for segment in segments:
            end = (fmt(segment[-1][0]), fmt(segment[-1][1]))
            if segment[0] == 'L':
                if end == current:
                    continue
                lines.append(f'    path.lineTo({end[0]}, {end[1]});')
            else:
                control = (fmt(segment[1][0]), fmt(segment[1][1]))
                lines.append(f'    path.quadTo({control[0]}, {control[1]}, {end[0]}, {end[1]});')
            current = end
        lines.append('    path.closeSubpath();')
    if kept == 0:
        raise SystemExit(f'{glyph}: the font has no outline for it')
    return '\n'.join(lines)


def write_if_changed(file, text):
    if os.path.exists(file):
        with open(file, encoding='utf-8') as existing:
            if existing.read() == text:
                return
    with open(file, 'w', encoding='utf-8') as out:
        out.write(text)


def write_set(out_dir, namespace, entries, source_name, files):
    """Writes the set's header and table; its builders go into the table's source or, where the
    set names files, each into the file whose range (from its first glyph on) holds its name."""
    header = '\n'.join([
        f'// Generated by src/DesignSystem/tools/generateGlyphs.py from {source_name}',
        '// (Material Symbols, Apache License 2.0). Do not edit: edit the generator or glyph-sources.json.',
        '#pragma once',
        '',
        '#include "DesignSystem/LibraryGlyphBuilder.h"',
        '',
        '#include <span>',
        '',
        'class QPainterPath;',
        '',
        f'namespace DesignSystem::{namespace} {{',
        '',
        *[f'void {fn}(QPainterPath& path); // {glyph}' for glyph, fn, _ in entries],
        '',
        '// Every generated builder of this set under its glyph name, in ascending order of the names.',
        'std::span<const LibraryGlyphBuilder> all();',
        '',
        f'}} // namespace DesignSystem::{namespace}',
        '',
    ])

    def source(builders, table):
        return '\n'.join([
            '// Generated by src/DesignSystem/tools/generateGlyphs.py; do not edit.',
            f'#include "DesignSystem/{namespace}.h"',
            '',
            *(['#include <QPainterPath>', ''] if builders else []),
            f'namespace DesignSystem::{namespace} {{',
            '',
            *[f'void {fn}(QPainterPath& path)\n{{\n{body}\n}}\n' for _, fn, body in builders],
            *(['std::span<const LibraryGlyphBuilder> all()',
               '{',
               '    static constexpr LibraryGlyphBuilder builders[] = {',
               *[f'        {{u"{glyph}", &{fn}}},' for glyph, fn, _ in entries],
               '    };',
               '    return builders;',
               '}',
               ''] if table else []),
            f'}} // namespace DesignSystem::{namespace}',
            '',
        ])

    write_if_changed(os.path.join(out_dir, f'{namespace}.h'), header)
    if not files:
        write_if_changed(os.path.join(out_dir, f'{namespace}.cpp'), source(entries, True))
        return
    write_if_changed(os.path.join(out_dir, f'{namespace}.cpp'), source([], True))
    ranges = sorted(files.items(), key=lambda item: item[1])
    for index, (stem, first) in enumerate(ranges):
        end = ranges[index + 1][1] if index + 1 < len(ranges) else None
        held = [e for e in entries if e[0] >= first and (end is None or e[0] < end)]
        write_if_changed(os.path.join(out_dir, f'{stem}.cpp'), source(held, False))


def main():
    if len(sys.argv) != 4:
        raise SystemExit('usage: generateGlyphs.py <glyph-sources.json> <node_modules> <output folder>')
    sources_file, modules_dir, out_dir = sys.argv[1:]
    with open(sources_file, encoding='utf-8') as f:
        sources = json.load(f)
    font_file = os.path.join(modules_dir, sources['font'])
    if not os.path.exists(font_file):
        raise SystemExit(f'{font_file} is missing: run npm ci in the source folder')
    font = TTFont(font_file)
    os.makedirs(out_dir, exist_ok=True)
    for namespace, instance in sources['sets'].items():
        glyph_set = font.getGlyphSet(location=instance['location'])
        names = sorted(sources['filled'] if instance.get('filled') else sources['glyphs'] + instance.get('extraGlyphs', []))
        entries = []
        for glyph in names:
            if glyph in instance.get('drawn', []):
                continue
            source_glyph = glyph + instance.get('glyphSuffix', '')
            if source_glyph not in glyph_set:
                raise SystemExit(f'{glyph}: the font has no glyph {source_glyph}')
            body = builder_body(f'{namespace}.{glyph}', contours_of(glyph_set, source_glyph),
                                instance['leastArea'])
            entries.append((glyph, builder_name(glyph), body))
        write_set(out_dir, namespace, entries, sources['font'], instance.get('files', {}))


if __name__ == '__main__':
    main()
