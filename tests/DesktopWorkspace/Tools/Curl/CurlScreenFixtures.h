#pragma once

#include "../Network/NetworkFixtures.h"

#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"

#include <QString>

// What the curl screen tests share: real-looking commands, and a card around a view so it
// has a pane state (find bar, recorded value) and a clipboard that keeps what it was given.
namespace CurlSamples {

// {"alg":"HS256","typ":"JWT"} . {"sub":"alice","name":"Alice","exp":1999999999}
inline const QString liveJWT = QStringLiteral(
    "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiJhbGljZSIsIm5hbWUiOiJBbGljZSIsImV4cCI6MTk5OTk5OTk5OX0."
    "qf2KfW2bL9FQ4o1vWmbp3hVq1oNqH1m0S9j0zZp9b8c");

// A browser's copy as cURL: a bearer JWT, two cookies and a JSON body.
inline QString browserCommand()
{
    return QStringLiteral("curl 'https://api.example.com/v2/orders?page=2&access_token=abc123' \\\n"
                          "  -X POST \\\n"
                          "  -H 'Authorization: Bearer %1' \\\n"
                          "  -H 'Content-Type: application/json' \\\n"
                          "  -H 'X-Request-Id: 7f3e2a10' \\\n"
                          "  -b 'session=9d8f7e6a5b4c; theme=dark' \\\n"
                          "  --data-raw '{\"item\":\"book\",\"qty\":2}' \\\n"
                          "  --compressed -L")
        .arg(liveJWT);
}

} // namespace CurlSamples

// A pane card holding `content`, with a clipboard of its own.
struct CurlCard
{
    FakeClipboard clipboard;
    DesktopWorkspace::QelPaneCard card;

    explicit CurlCard(QWidget *content)
    {
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QelClipboardKey>(&card, &clipboard);
        card.setContent(content);
        card.resize(900, 700);
    }
    DesktopWorkspace::QelPaneState &pane() { return *card.pane(); }
};
