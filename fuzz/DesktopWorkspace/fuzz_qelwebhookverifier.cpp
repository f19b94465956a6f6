// The webhook header reader with the signature check and the event summary: the first line
// of the input is the secret, the second the provider choice, then the headers up to an empty
// line, then the body. The event never has more than 14 rows.

#include "Engines/Network/QelWebhookVerifier.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace Webhook = QelWebhookVerifier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString secret = input.section(u'\n', 0, 0);
    const qint64 choice = input.section(u'\n', 1, 1).toLongLong();
    const QString rest = input.section(u'\n', 2);
    const qsizetype split = rest.indexOf(u"\n\n");
    const QString headersText = split < 0 ? rest : rest.left(split);
    const QString body = split < 0 ? QString() : rest.sliced(split + 2);
    const Webhook::Headers headers = Webhook::parseHeaders(headersText);
    const Webhook::Provider provider = Webhook::chosenProvider(choice).value_or(Webhook::detectProvider(headers));
    (void)Webhook::verify(body, headers, secret, provider, headersText.section(u'\n', 0, 0));
    (void)Webhook::signedTimestamp(headers, provider, body);
    const Webhook::Event event = Webhook::event(body, headers);
    if (event.rows.size() > 14)
        std::abort();
    return 0;
}
