#pragma once

#include "Engines/AI/QelAIInput.h"
#include "Engines/AI/QelAskAI.h"
#include "Engines/InputRepair/QelInputRepairProposal.h"
#include "Engines/InputRepair/QelJSONRepair.h"

#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

namespace DesktopWorkspace {

// A model failure that carries no sentence of its own (the layer's errors).
struct QelRepairModelFault
{
    QString detail;
    friend bool operator==(const QelRepairModelFault &, const QelRepairModelFault &) = default;
};

// Everything a repair can end with instead of a proposal. Cancellation is not among them: a
// cancelled repair throws HostPlatform::Cancelled and has no result at all.
using QelInputRepairError = std::variant<QelJSONRepair::Failure, QelJSONError, QelAskAIError, QelRepairModelFault>;

// The model's answer to one repair request.
struct QelRepairAnswer
{
    QString answer;
    QString note;
};

// One call of the repair model: the format's name, the text to fix and the parser's error.
// Blocks the calling thread (never the main one) until the model answers.
using QelRepairModelCall =
    std::function<std::expected<QelRepairAnswer, QelInputRepairError>(const QString &, const QString &, const QString &)>;

struct QelInputRepairOptions
{
    bool modelCanRun = false; // the local model may be asked where the rules give up
    QelRepairModelCall fix;   // how to ask it
};

// Builds a repair proposal for a page's AI input: by the JSON rules first, then, where they
// give up and the model may run, with the model on the sources the local parsers reject,
// never on input holding masked secrets and never keeping an answer that fails to parse.
// An answer that parses but that the edit check does not pass (it loses content, or brings
// in words the input never held) comes back marked needsReview, with the check's reason. Runs off the main
// thread; polls the ambient cancellation before each whole-text model call.
std::expected<QelInputRepairProposal, QelInputRepairError> proposeInputRepair(const QelAIInput &input,
                                                                              const QelInputRepairOptions &options);

// The rules alone: every JSON-looking source of a kind they take.
std::expected<QelInputRepairProposal, QelInputRepairError> ruleBasedInputRepair(const QelAIInput &input);

struct QelModelRepair
{
    QString text;
    QString note;
    bool needsReview = false;
    QString reviewReason; // what the edit check found, while it needs review
};

// One source through the model: the window round the error line first, then up to two
// whole-text attempts.
std::expected<QelModelRepair, QelInputRepairError> aiRepairSource(const QString &text, const QString &format,
                                                                   const QString &error,
                                                                   const QMap<QString, QString> &metadata,
                                                                   const QelRepairModelCall &fix);

namespace QelRepairText {

struct Window
{
    QString head;
    QString window;
    QString tail; // head + window + tail is the text
};

// The lines round the line that `error` names, for a text of more than 40 lines.
std::optional<Window> errorWindow(const QString &error, const QString &text);
// The answer without a fence line at its start or end.
QString stripCodeFences(const QString &answer);

} // namespace QelRepairText

} // namespace DesktopWorkspace
