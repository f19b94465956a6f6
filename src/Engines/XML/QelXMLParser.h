#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace DesktopWorkspace {

// The one libxml2 set-up of every XML reader: the paste path, the XML tools and their
// document tree parse with it, so one text gets one verdict and one first error everywhere.
namespace QelXMLParser {

// Nothing from the network, no DTD loaded and no entity substituted (no NOENT, DTDLOAD or
// DTDATTR), the bytes read as UTF-8 whatever the declaration says, the library's own limits
// (no HUGE), and nothing printed: each reader takes the errors through its handler. A reader
// may add what only shapes its tree (COMPACT, NOBLANKS).
inline constexpr int options = XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

// Whether a reported error is the document's first error: a fatal one. The library also
// reports errors that leave a document well-formed (a prefix no namespace declares, an
// entity the unread external subset may declare), as xmllint does.
inline bool breaksDocument(const xmlError *error)
{
    return error && error->level == XML_ERR_FATAL;
}

// Sets the library up once, before the first parse on any thread.
void initialise();

} // namespace QelXMLParser

} // namespace DesktopWorkspace
