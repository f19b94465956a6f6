#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace WorkspaceFeature {

// The languages a reproduction test can be written in: "JavaScript", "Python", "Java".
const QSet<QString> &testTemplateLanguages();

// A runnable test file that sets up with `setupLines` and expects `operationLines` to raise
// the error type the source names: a unittest case for "Python", a JUnit 5 test for "Java",
// and a node:test test for any other language.
QString testTemplate(const QString &language, const QString &source, const QStringList &setupLines,
                     const QStringList &operationLines);

// Each line behind `width` spaces, empty lines too, joined with line feeds.
QString indentedLines(const QStringList &lines, int width);

// The first of `names`, in list order, that occurs in the source; `fallback` when none does.
QString firstNamedException(const QString &source, const QStringList &names, const QString &fallback);

} // namespace WorkspaceFeature
