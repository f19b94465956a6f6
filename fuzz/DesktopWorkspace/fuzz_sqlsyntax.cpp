// The SQL scanner and syntax check over arbitrary text in every dialect: a finding always
// carries its place and message, and the count never disagrees with a scan that failed.

#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int dialect = 0; dialect < 6; ++dialect) {
        const auto issue = QelSQLFormatter::syntaxIssue(text, dialect);
        if (issue && (!issue->line || !issue->column || *issue->line < 1 || *issue->column < 1 || issue->message.isEmpty()))
            abort();
        const int count = QelSQLFormatter::statementCount(text, dialect);
        if (count < 0)
            abort();
        bool failed = false;
        try {
            (void)QelSQLFormatter::scan(text, dialect);
        } catch (const QelSQLFormatter::ScanFailure &) {
            failed = true;
        }
        if (failed && count != 0)
            abort();
    }
    return 0;
}
