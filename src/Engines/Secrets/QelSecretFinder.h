#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>
#include <optional>

namespace DesktopWorkspace {

// Finds credentials and personal data in any text with a fixed, ordered table of
// detectors, and rewrites the text with what it found replaced by placeholders. The Secret
// Scanner, every request to the on-device model, the paste cards and the masked copies all
// ask this one table, so what one of them masks, all mask. Every detector is a hand-written
// scanner that only moves forward (the vendor rules report the matches of the ICU pattern kept
// beside each), so no input can make a scan slower than linear; the backtracking engine took
// minutes on a few kilobytes of ordinary text. Pure and safe on any thread; a found value
// never leaves through a log or a message.
class QelSecretFinder
{
public:
    QelSecretFinder() = delete;

    enum class Risk { high, low };
    // "HIGH" or "LOW", as every list and badge prints it.
    static QString rawValue(Risk risk);

    struct Finding
    {
        int id = 0;        // the finding's index in its result
        QString type;      // what was found, such as "GitHub token"
        Risk risk = Risk::high;
        qsizetype start = 0; // UTF-16 range of the value in the scanned text
        qsizetype length = 0;
        int line = 1;      // 1-based line of `start`; only line feeds end lines
        QString value;
        QString token;     // the placeholder naming this kind of value, such as "[JWT]"

        friend bool operator==(const Finding &, const Finding &) = default;
    };

    // One finder pass: the scanner reports each match of its pattern in text order as the
    // whole match and the range that becomes the finding (empty when the group took no part).
    struct Range
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    using Report = std::function<void(Range whole, Range value)>;
    class Scanner;
    struct Rule
    {
        QString type;
        Risk risk = Risk::high;
        QString token;
        void (*scan)(Scanner &scanner, const Report &report) = nullptr;
    };
    // The table in priority order: an earlier rule wins the characters it matched.
    static const QList<Rule> &rules();
    // Whether a member, variable, header or parameter of this name holds a secret in any
    // notation ("DB_PASSWORD", "apiKey", "x-api-key", "client.secret"): the names the
    // Password and Secret rules read, for masking a structured value whole.
    static bool isSensitiveName(QStringView name);
    // Whether a value given to a member, variable or header of this name is the credential the
    // name announces: neither a switch, a reference or a placeholder, nor the setting such a
    // name may hold instead ("auth": "basic", "PWD": "/home/ops").
    static bool isSensitiveValue(QStringView name, QStringView value);
    // Whether the text holds a high-risk finding (a credential, not personal data), or could not
    // be scanned in time and so must be treated as holding one.
    static bool holdsCredential(QStringView text);
    // What keeps a text from a use that cannot work on a masked copy (an AI fix that replaces
    // the text): "a secret (Password, line 3)", "personal data (Email address, line 2)", "a
    // secret" when the scan did not finish, or none when nothing was found.
    // `recognised` holds the text to the stricter rule for text recognised from an image.
    static std::optional<QString> heldSecretDescription(QStringView text, bool recognised = false);
    // The workbench scan's four broader rules, each run on its own: "Potential API key"
    // (the common vendor key prefixes), "Email / PII", "Potential phone / PII" and "Potential
    // IPv4 / PII" (any four groups of one to three digits). Case-insensitive, as their ICU
    // patterns are compiled.
    static const QList<Rule> &inspectionRules();
    // Every match of `rule` alone in text order, as its pattern's search finds them.
    static QList<Range> matches(QStringView text, const Rule &rule);

    struct Scan
    {
        QList<Finding> findings; // by start; ranges never share a code unit
        // False when the scan stopped at its deadline: what it found so far is listed, but the
        // text must not be treated as masked.
        bool complete = true;
    };
    using Clock = std::chrono::steady_clock;
    // What the page, the tool's output and the AI masking allow one scan.
    static constexpr std::chrono::milliseconds timeLimit{10'000};

    static QList<Finding> find(QStringView text);
    static Scan find(QStringView text, Clock::time_point deadline);

    // 0 "[REDACTED]" (personal data keeps its kind), 1 the finding's token, 2 six bullets;
    // any other style reads as 0.
    static QString replacement(const Finding &finding, int style);
    // `findings` must be a result of find() on the same text. Only the findings' characters
    // change, except that a bracketed placeholder standing as the whole plain value of a YAML
    // key or list item ("value: [REDACTED]" would read back as a list) is written in quotes,
    // escaped ones inside a JSON string.
    static QString redact(QStringView text, const QList<Finding> &findings, int style);
    // The style stored as decimal text: a sign and digits, anything else 0.
    static int styleFromText(QStringView text);
    static const QStringList &styleLabels();

    // The tool's output: in mode 1 the text redacted in the style of `extra`, otherwise one
    // "HIGH · Type · Line n" line per finding. Never a value. Empty when the scan did not
    // complete, so nothing unmasked leaves through a copy.
    static QString outputText(QStringView text, qint64 mode, QStringView extra);
    // The text masked in style 0 for the on-device AI, or nothing when the scan did not
    // complete in time.
    static std::optional<QString> maskedForAI(QStringView text);

    // Text recognised from an image is held to a stricter rule, as its characters may be read
    // wrong: besides what find() finds, a token-like run next to a secret word ("password",
    // "secret", "token", "key"… read through the characters OCR confuses), a long run of
    // secret-like entropy, a "-p" password and a "user:password@" with its scheme misread are
    // each a "Secret in recognised text". Incomplete when the deadline passed.
    static Scan findInRecognised(QStringView text, Clock::time_point deadline);
    // That text masked in style 0 for the on-device AI, or nothing when the scan did not
    // complete in time.
    static std::optional<QString> maskedRecognisedForAI(QStringView text);
};

} // namespace DesktopWorkspace
