#pragma once

#include "Engines/AI/QelAIInput.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// A copyable piece of an answer.
struct QelAIArtifact
{
    QString language;
    QString code;

    friend bool operator==(const QelAIArtifact &, const QelAIArtifact &) = default;
};

// One input source as it goes to the model: an excerpt within its share of the budget, given
// a kind, checked by that kind's parser and masked, with a sentence on what the check covered.
struct QelAIParsedSource
{
    enum class Validation {
        parsed,  // the kind's parser accepted the text
        invalid, // the parser rejected it, or a part the kind needs is missing
        empty,   // nothing but white space and line breaks
        limited, // no full check for the kind: only tokens, settings or nothing inspected
        excerpt, // longer than its share, so only a prefix was tested; replaces every other outcome
    };

    QelAISource::Role role = QelAISource::Role::input;
    QString kind;
    QString content; // the masked excerpt, or a parsed certificate's masked summary
    Validation validation = Validation::limited;
    QString diagnostic; // always present
    bool truncated = false; // the source was longer than its share

    static QString rawValue(Validation validation);
    static std::optional<Validation> validationFromRaw(QStringView raw);
    // {"role", "kind", "content", "validation", "diagnostic", "truncated"}; reading needs all six.
    QJsonObject toJson() const;
    static std::optional<QelAIParsedSource> fromJson(const QJsonObject &object);

    friend bool operator==(const QelAIParsedSource &, const QelAIParsedSource &) = default;
};

// Whether masking changed anything that goes to the model.
struct QelAIPrivacyReport
{
    bool redacted = false; // some source was masked, or the settings sent differ from those given
    QStringList notes;
    // What masking did, for the prompt's account of it: the placeholders it put in, each once;
    // a JSON source written again compactly with sorted keys; a .env source sent as its
    // variable names only.
    QStringList placeholders;
    bool rewroteJSON = false;
    bool keptNamesOnly = false;

    friend bool operator==(const QelAIPrivacyReport &, const QelAIPrivacyReport &) = default;
};

// What the model may see of a tool's input: the prepared sources, one text, the facts
// observed in it, the actions worth offering and the privacy report. Building it checks each
// excerpt locally (a pattern through the JavaScript worker), so callers build it off the main
// thread. A plain value; equal contexts let observers skip work.
struct QelAIContext
{
    static constexpr qsizetype sourceBudget = 6000;  // characters shared by all sources
    static constexpr qsizetype settingBudget = 1000; // characters of each setting value
    static constexpr qsizetype excerptBudget = 1500; // characters of content in the prompt payload

    QString kind; // the content kind after preparation: the candidates' key, the payload's content_type
    QString content; // the prepared sources, labelled by role when there are several
    QStringList signals; // observed facts in fixed wording, in the order found
    QList<QelAIAction> candidates; // for the content and its facts, then the tool's own; unique by id
    QList<QelAIAction> toolActions; // the catalogue's actions of the input's own kind
    bool truncated = false; // some source was shortened
    QList<QelAIParsedSource> sources; // one per input source
    QMap<QString, QString> metadata; // the tool's settings, cut and masked
    QelAIPrivacyReport privacy;

    QelAIContext() = default;
    QelAIContext(const QString &kind, const QList<QelAISource> &sources, const QMap<QString, QString> &metadata);
    explicit QelAIContext(const QelAIInput &input);

    // Input repair refuses a candidate answer whose own context still holds one.
    bool hasInvalidSource() const;
    // The compact JSON the model ranks and writes suggestions from, keys sorted:
    // available_actions, content_type, excerpt (the first 1,500 characters), facts.
    QString promptPayload() const;
    // At most three candidates in the order of `ids` (the model's ranking), each once; the first
    // three candidates when no id names one.
    QList<QelAIAction> rankedActions(const QStringList &ids) const;

    friend bool operator==(const QelAIContext &, const QelAIContext &) = default;
};

} // namespace DesktopWorkspace
