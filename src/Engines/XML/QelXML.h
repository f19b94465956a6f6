#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

class QelXMLDocument;

// XML to QelJSON and back: attributes are "@" members, repeated child elements become
// arrays, text is "#text" (or the value itself of a plain leaf element).
class QelXML
{
public:
    // An object with one member named after the root element. Never loads a DTD or
    // anything from the network and expands no entity: a document that declares
    // entities is refused. Fails with "XML line N: " and the parser's description. The value
    // has no place for comments; `comments`, when given, says whether the text held any.
    // Text is trimmed, except in a text-only element under xml:space="preserve". An element's
    // text beside its child elements goes into one "#text" ahead of them: `mixedText`, when
    // given, says whether the text held such mixed content.
    static std::expected<QelJSON, QelDataFormat::Failure> parse(QStringView text, bool *comments = nullptr,
                                                               bool *mixedText = nullptr);

    // QelJSON::memberCount() of what parse() makes of the text `document` was loaded from,
    // counted on the document; none when parse() would refuse it for its depth.
    static std::optional<qsizetype> memberCount(const QelXMLDocument &document);

    // An indented document with an XML declaration and exactly one root element. A key of
    // the form prefix:name is written as it is where the prefix is xml or declared by an
    // "@xmlns:prefix" member around it; other keys are made names with elementName.
    // `renamedKeys`, when given, gets each key written under another name, once.
    static QString render(const QelJSON &value, QStringList *renamedKeys = nullptr);

    // Any key as an XML name: characters outside [A-Za-z0-9_.-] become "_", and a name
    // that does not start with a letter or "_" gets one in front.
    static QString elementName(QStringView name);

    // Elements nest at most this deep.
    static constexpr int maximumDepth = 256;

    QelXML() = delete;
};

} // namespace DesktopWorkspace
