/*
 * Builds the source text of a small test that expects a reported failure to happen again. The
 * language picks one of three layouts, the error source picks the expected error type, and the
 * caller's setup and operation lines are indented to fit the nesting of that layout. The code only
 * joins strings and runs nothing.
 */
#include "Engines/AI/Paste/ReproductionTestTemplates.h"

namespace WorkspaceFeature {

using namespace Qt::Literals::StringLiterals;

const QSet<QString> &testTemplateLanguages()
{
    static const QSet<QString> languages{u"JavaScript"_s, u"Python"_s, u"Java"_s};
    return languages;
}

QString indentedLines(const QStringList &lines, int width)
{
    const QString indent(width, u' ');
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line feed goes before each line but the first, so the text has no trailing break:
        // "a" and "b" at width 2 give "  a\n  b", and an empty list gives empty text.
        if (i > 0)
            text += u'\n';
        text += indent + lines[i];
    }
    return text;
}

QString firstNamedException(const QString &source, const QStringList &names, const QString &fallback)
{
    // This is a case-sensitive substring test, so list order decides, not position in the source.
    // "ArrayIndexOutOfBoundsException" also matches "IndexOutOfBoundsException", its superclass,
    // which assertThrows accepts.
    for (const QString &name : names) {
        if (source.contains(name))
            return name;
    }
    return fallback;
}

QString testTemplate(const QString &language, const QString &source, const QStringList &setupLines,
                     const QStringList &operationLines)
{
    if (language == u"Python") {
        const QString error = firstNamedException(source,
                                                  {u"ZeroDivisionError"_s, u"TypeError"_s, u"ValueError"_s,
                                                   u"KeyError"_s, u"IndexError"_s, u"AttributeError"_s,
                                                   u"RuntimeError"_s},
                                                  u"Exception"_s);
        // Indentation is syntax in Python: 8 spaces place the setup in the method body, and 12
        // place the operation inside the `with` block.
        return u"import unittest\n\nclass ErrorReproduction(unittest.TestCase):\n    def test_reported_failure(self):\n"_s
               + indentedLines(setupLines, 8) + u"\n        with self.assertRaises("_s + error + u"):\n"_s
               + indentedLines(operationLines, 12)
               + u"\n\nif __name__ == \"__main__\":\n    unittest.main()"_s;
    }
    if (language == u"Java") {
        const QString error = firstNamedException(source,
                                                  {u"IllegalStateException"_s, u"IllegalArgumentException"_s,
                                                   u"NullPointerException"_s, u"ArithmeticException"_s,
                                                   u"IndexOutOfBoundsException"_s},
                                                  u"RuntimeException"_s);
        return u"import org.junit.jupiter.api.Test;\nimport static org.junit.jupiter.api.Assertions.assertThrows;\n\n"
               u"class ErrorReproductionTest {\n    @Test void reproducesReportedFailure() {\n"_s
               + indentedLines(setupLines, 8) + u"\n        assertThrows("_s + error + u".class, () -> {\n"_s
               + indentedLines(operationLines, 12) + u"\n        });\n    }\n}"_s;
    }
    // Reached for "JavaScript" and for any name that matched neither comparison above, including
    // "python" in lower case.
    const QString error = firstNamedException(
        source, {u"TypeError"_s, u"RangeError"_s, u"ReferenceError"_s, u"SyntaxError"_s, u"URIError"_s}, u"Error"_s);
    return u"import test from 'node:test';\nimport assert from 'node:assert/strict';\n\n"
           u"test('reproduces reported failure', () => {\n"_s
           + indentedLines(setupLines, 2) + u"\n  assert.throws(() => {\n"_s + indentedLines(operationLines, 4)
           + u"\n  }, "_s + error + u");\n});"_s;
}

} // namespace WorkspaceFeature
