#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace DesktopWorkspace {

// What an edit the model wrote does to the text it was asked to mend, judged before the edit
// is offered. Every AI edit goes through it, whatever its format (a JSON or YAML repair, a
// correction of text read from an image): only an edit that keeps the input's lines and
// nearly all its words, and brings in no word the input never held, may be applied at once;
// any other is a proposal the user reviews. Pure; any thread.
struct QelAIEditCheck
{
    enum class Verdict {
        keeps,    // the lines and nearly every word stay, and nothing new comes in
        removes,  // lines, or more than a fifth of the words, are gone
        adds,     // words the input never held
        replaces, // most of the input is gone, other words stand in its place
    };

    struct Options
    {
        // A correction may join lines that text recognition broke: only words count then.
        bool countsLines = true;
        // A word a character or two away from a word of the input is a correction of it
        // (ord_l2a read as ord_12a), not a word brought in.
        bool acceptsLookAlikes = false;
    };

    Verdict verdict = Verdict::keeps;
    int linesBefore = 0; // non-blank lines
    int linesAfter = 0;
    int wordsBefore = 0; // distinct content words
    int wordsMissing = 0;
    QStringList missing; // the first words of the input the edit drops, in the input's order
    QStringList added;   // the first words the edit brings in, in its order

    bool keepsContent() const { return verdict == Verdict::keeps; }
    // Why an edit waits for review, for the banners: "removes content", "adds words the input
    // never held (host, port)", "replaces most of the input"; empty for an edit that keeps.
    QString summary() const;

    static QelAIEditCheck of(const QString &input, const QString &edit, Options options);
    static QelAIEditCheck of(const QString &input, const QString &edit) { return of(input, edit, Options()); }

    // The words that stand for a text's content: runs of letters, digits and underscores
    // longer than two characters.
    static QSet<QString> contentWords(const QString &text);
    static int nonBlankLineCount(const QString &text);
    // Words a repair may write where the input had none: the spellings of null, true and false.
    static bool isNeutralWord(const QString &word);

    // The edit with the input's own line breaks and final line break, which a model's answer
    // loses when it is trimmed or written with other line ends.
    static QString withInputLayout(const QString &input, const QString &edit);
};

} // namespace DesktopWorkspace
