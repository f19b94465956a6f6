/*
 * Turns a file error into one sentence for the user, the first matching test deciding. Kind and
 * code are both consulted, so either alone can mark a file as too large or unreadable for lack of
 * permission.
 */
#include "AppContracts/FileErrorDescription.h"

namespace AppContracts {

using CoreTypes::CraftelError;
using CoreTypes::ErrorKind;

namespace {

// Leaves the sentence as it is when the description is absent or empty, so no bare "()" appears.
QString withDetail(QString sentence, const CraftelError &error)
{
    if (error.underlyingDescription && !error.underlyingDescription->isEmpty())
        sentence += QStringLiteral(" (") + *error.underlyingDescription + u')';
    return sentence;
}

} // namespace

QString fileErrorDescription(const CraftelError &error)
{
    if (error.kind == ErrorKind::tooLarge || error.code == u"file.tooLarge")
        return QString::fromLatin1(fileTooLargeMessage);
    if (error.code == u"file.notFound")
        return QStringLiteral("The file doesn't exist or was moved.");
    // Must precede the general permission test, which would describe a refused write as a refused
    // read.
    if (error.code == u"file.writeFailed") {
        if (error.kind == ErrorKind::permissionDenied)
            return withDetail(QStringLiteral("Quillbox isn't allowed to write to that place."), error);
        return withDetail(QStringLiteral("Quillbox couldn't save the file."), error);
    }
    if (error.kind == ErrorKind::permissionDenied || error.code == u"file.permissionDenied")
        return QStringLiteral("Quillbox isn't allowed to read this file.");
    return withDetail(QString::fromLatin1(fileUnreadableMessage), error);
}

} // namespace AppContracts
