#!/usr/bin/env python3
"""Fails when a variable of static storage in src/ holds a Qt GUI object: a font, font metrics, a
pixmap, an icon, an image, a palette, a brush or pen, a cursor, a text format or layout, or a
container or class that holds one.

Such a variable is destroyed after main returns, when the application object and Qt's font and
pixmap caches are already gone: destroying it then reads freed memory. A value of those types that
is made once and kept is held by DesignSystem::ApplicationOwned, which lets it go while the
application object is destroyed, or is made again where it is used.

    check_gui_statics.py PROJECT_DIR [--list]
"""
import os
import re
import sys

# The types whose objects reference Qt's GUI-side state: the font engines and their cache, the
# pixmap cache and platform pixmaps, the image clean-up hooks, platform cursors. A brush or pen
# may hold a texture, a palette brushes, a text format a cached font. QColor, QPainterPath,
# QRegion, QTransform and QKeySequence are plain values and stay out.
GUI_TYPES = {
    "QFont", "QFontMetrics", "QFontMetricsF", "QFontInfo", "QRawFont", "QGlyphRun", "QStaticText",
    "QPixmap", "QBitmap", "QIcon", "QImage", "QPicture", "QMovie", "QCursor",
    "QPalette", "QBrush", "QPen",
    "QTextCharFormat", "QTextBlockFormat", "QTextFormat", "QTextListFormat", "QTextFrameFormat",
    "QTextTableFormat", "QTextImageFormat", "QTextLayout", "QTextLine", "QTextDocument",
    "QSvgRenderer",
}
# The one owner that may hold them in static storage: it drops its value with the application.
OWNER = "ApplicationOwned"

IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
# Handles that own nothing: what they point at is not kept by them.
SCOPE = re.compile(r"\b\w+\s*::\s*")  # std::, QelOCRModel:: before a nested type
NON_OWNING = re.compile(r"\b(?:QPointer|QWeakPointer|weak_ptr|span|QList<\s*QPointer)\s*<(?:[^<>]|<[^<>]*>)*>")
RECORD = re.compile(r"\b(?:struct|class|union)\s+(?:alignas\([^)]*\)\s*)?([A-Za-z_]\w*)(?:\s+final)?\s*(?::[^{;]*)?\{")
NOT_A_DECLARATION = {"return", "using", "typedef", "friend", "template", "if", "else", "case", "goto", "throw",
                     "delete", "new", "co_return", "static_assert", "namespace", "operator", "enum", "class",
                     "struct", "union", "public", "private", "protected"}


def sources(folder):
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(root, name)


LEXEMES = re.compile(
    r"(?=[/\"'RuUL])"
    r'(?:(?P<raw>(?:u8|[uUL])?R"(?P<delimiter>[^(\s"]*)\(.*?\)(?P=delimiter)")'
    r'|(?P<line>//[^\n]*)'
    r'|(?P<block>/\*.*?\*/)'
    r'|(?P<string>"(?:[^"\\\n]|\\.)*")'
    r"|(?P<char>(?<![\w'])'(?:[^'\\\n]|\\.)+'))",
    re.S)
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)


def stripped(text):
    """The text with comments, string and character literals and preprocessor lines blanked,
    line breaks kept, so positions still give line numbers."""
    def blank(match):
        kept = '""' if match.group("raw") or match.group("string") else ""
        return kept + re.sub(r"[^\n]", " ", match.group(0))[len(kept):]
    return LEXEMES.sub(blank, DIRECTIVE.sub(lambda line: re.sub(r"[^\n]", " ", line.group(0)), text))


BRACES = re.compile(r"[{}]")
PUNCTUATION = re.compile(r"[{};]")


def matching(text, open_at):
    """Where the brace opened at `open_at` closes."""
    depth = 0
    for brace in BRACES.finditer(text, open_at):
        depth += 1 if brace.group() == "{" else -1
        if depth == 0:
            return brace.start()
    return len(text)


def record_members(text):
    """For each class or struct the text defines: the names its own members' declarations use."""
    members = {}
    for record in RECORD.finditer(text):
        body = text[record.end():matching(text, record.end() - 1)]
        # Only the record's own members: nested bodies (functions, nested records) go.
        flat, depth, last = [], 0, 0
        for brace in BRACES.finditer(body):
            if depth == 0:
                flat.append(body[last:brace.start()])
            depth += 1 if brace.group() == "{" else -1
            if depth == 0:
                flat.append(";")
            last = brace.end()
        if depth == 0:
            flat.append(body[last:])
        names = set()
        for statement in "".join(flat).split(";"):
            statement = statement.strip()
            head = statement.split("=")[0]
            if not statement or "(" in head or statement.startswith(("using", "friend", "static")) \
                    or re.search(r"[*&]\s*\w+\s*$", head):
                continue
            names.update(IDENTIFIER.findall(SCOPE.sub("", NON_OWNING.sub(" ", head))))
        members.setdefault(record.group(1), set()).update(names)
    return members


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def gui_types_by_file(src, sources_text, texts):
    """For each file, the GUI types and the records it sees (its own and its includes') that hold
    a GUI object, or hold a record that does."""
    defined = {path: record_members(text) for path, text in texts.items()}
    seen = {}
    for path, text in sources_text.items():
        visible = [path]
        for included in INCLUDE.findall(text):
            for candidate in (os.path.join(src, included), os.path.join(os.path.dirname(path), included)):
                if candidate in texts:
                    visible.append(candidate)
                    break
        seen[path] = visible
    gui = {path: set() for path in texts}  # the GUI records each file defines
    grew = True
    while grew:
        grew = False
        for path, records in defined.items():
            visible = set(GUI_TYPES).union(*(gui[other] for other in seen[path]))
            for name, used in records.items():
                if name not in gui[path] and used & visible:
                    gui[path].add(name)
                    grew = True
    return {path: set(GUI_TYPES).union(*(gui[other] for other in seen[path])) for path in texts}


NAMESPACE_HEAD = re.compile(r'\bnamespace\b[\w:\s]*$|\bextern\s*""\s*$')
RECORD_HEAD = re.compile(r"\b(?:struct|class|union)\b[^(){};=]*$")
ENUM_HEAD = re.compile(r"\benum\b")


class Scopes:
    """What each brace of a file opens: a namespace, a record, or code (a function body, a
    block, an initializer); and for each statement, the kind of the brace around it."""

    def __init__(self, text):
        self.around = {}  # statement start: kind of the innermost open brace
        stack = []
        statement_start = 0
        for mark in PUNCTUATION.finditer(text):
            k, ch = mark.start(), mark.group()
            self.around[statement_start] = stack[-1] if stack else "namespace"
            if ch == "{":
                head = text[statement_start:k]
                if NAMESPACE_HEAD.search(head):
                    stack.append("namespace")
                elif RECORD_HEAD.search(head) and not ENUM_HEAD.search(head):
                    stack.append("record")
                else:
                    stack.append("code")
            elif ch == "}" and stack:
                stack.pop()
            statement_start = k + 1

    def at(self, statement_start):
        return self.around.get(statement_start, "namespace")


def statements(text):
    """(start, text) of each statement-like stretch between ; { and }."""
    start = 0
    for mark in PUNCTUATION.finditer(text):
        yield start, text[start:mark.end()]
        start = mark.end()


SPECIFIERS = {"static", "inline", "const", "constexpr", "constinit", "thread_local", "extern", "mutable", "volatile"}


def declaration(statement):
    """(specifiers, type words, name, what follows the name, whether the type ends in & or *) of
    a statement that may declare a variable, or None."""
    depth = 0
    for k, ch in enumerate(statement):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and ch in "=({;[":
            head, opens = statement[:k].rstrip(), ch
            break
    else:
        return None
    name = re.search(r"([A-Za-z_]\w*)$", head)
    if not name or head[:name.start()].rstrip().endswith("::"):
        return None  # no name, or a member defined out of its class
    before = head[:name.start()].rstrip()
    words = IDENTIFIER.findall(SCOPE.sub("", NON_OWNING.sub(" ", before)))
    specifiers = [w for w in words if w in SPECIFIERS]
    types = [w for w in words if w not in SPECIFIERS]
    return specifiers, types, name.group(1), opens, bool(re.search(r"[*&]\s*(?:const\s*)?$", before))


def offences(path, text, gui):
    scopes = Scopes(text)
    found = []
    for start, statement in statements(text):
        if not set(IDENTIFIER.findall(statement)) & gui:
            continue
        body = statement.lstrip()
        offset = start + len(statement) - len(body)
        parsed = declaration(body)
        if not parsed:
            continue
        specifiers, types, name, opens, indirect = parsed
        if not types or types[0] in NOT_A_DECLARATION or name in NOT_A_DECLARATION:
            continue
        if indirect or OWNER in types or not set(types) & gui:
            continue  # a reference or pointer owns nothing; the owner lets go in time
        scope = scopes.at(start)
        static = "static" in specifiers or "thread_local" in specifiers
        if scope == "code":
            if not static:
                continue
        elif scope == "record":
            # A static data member; a member function is not storage.
            if not static or opens == "(":
                continue
        elif opens == "(" or ("extern" in specifiers and opens == ";"):
            continue  # at namespace scope a name before "(" is a function
        line = text.count("\n", 0, offset + body.index(name)) + 1
        found.append((path, line, " ".join(body[:body.index(name) + len(name)].split())))
    return found


def main():
    project = sys.argv[1]
    src = os.path.join(project, "src")
    raw = {path: open(path, encoding="utf-8", errors="replace").read() for path in sources(src)}
    files = {path: stripped(text) for path, text in raw.items()}
    gui = gui_types_by_file(src, raw, files)
    found = []
    for path, text in files.items():
        found.extend(offences(os.path.relpath(path, project), text, gui[path]))
    for path, line, declaration in found:
        print(f"{path}:{line}: {declaration}: a Qt GUI object in static storage outlives the application "
              f"object; hold it in DesignSystem::{OWNER} or make it where it is used")
    if "--list" in sys.argv:
        print(f"{len(found)} in {len({path for path, _, _ in found})} files")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
