#pragma once

#include "AppContracts/ClipboardService.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "Support/FakeClipboard.h"

#include <QCoreApplication>
#include <QFuture>
#include <QImage>
#include <QTest>
#include <QUrl>

// A clipboard in memory: plain text, copied files, or only an image.
// Reads real files; the open panel answers with `chosen` and remembers what it was asked.
class FakeFiles final : public AppContracts::FileAccessService
{
public:
    std::optional<QUrl> chosen;
    bool askedForFolder = false;
    QList<AppContracts::FileTypeHint> askedHints;

    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &hints, bool allowsFolders) override
    {
        askedHints = hints;
        askedForFolder = allowsFolders;
        return QtFuture::makeReadyFuture(chosen);
    }
    QFuture<AppContracts::FileReadResult> readFile(const QUrl &url, qint64 byteLimit) override
    {
        return QtFuture::makeReadyFuture(FilePlatform::PanelFileAccessService::readLimited(url, byteLimit));
    }
    QFuture<AppContracts::FileSaveResult> saveFile(const QString &, const QByteArray &) override
    {
        return QtFuture::makeReadyFuture(AppContracts::FileSaveResult());
    }
};

// The pet store of these tests: two declared tags, an undeclared one, every parameter
// location, a JSON body and several responses.
inline QString petStoreSpec()
{
    return QStringLiteral(R"(openapi: 3.0.3
info:
  title: Pet Store
  version: 2.1.0
  description: |
    # Pets
    The **pet** API. See [docs](https://example.com/docs).
servers:
  - url: https://api.example.com/v1
tags:
  - name: pets
    description: Everything about pets
  - name: store
paths:
  /pets:
    get:
      tags: [pets]
      summary: List pets
      operationId: listPets
      parameters:
        - name: limit
          in: query
          schema: {type: integer}
      responses:
        '200':
          description: A list
          content:
            application/json:
              example: [{"id": 1}]
    post:
      tags: [pets]
      summary: Create a pet
      requestBody:
        required: true
        content:
          application/json:
            schema:
              type: object
              properties:
                name: {type: string}
            example: {"name": "Rex"}
      responses:
        '201':
          description: Created
  /pets/{petId}:
    get:
      tags: [pets, extra]
      summary: Show one pet
      description: Returns the pet with this id.
      parameters:
        - name: petId
          in: path
          required: true
          schema: {type: string}
        - name: X-Trace
          in: header
          schema: {type: string}
        - name: session
          in: cookie
      responses:
        '200':
          description: The pet
          content:
            application/json:
              schema:
                type: object
        '404':
          description: Not found
  /orders:
    patch:
      tags: [store]
      responses:
        '204':
          description: Done
  /health:
    options:
      responses: {}
)");
}

// Runs the event loop until `done` holds, for the loads that finish on the pool.
template <typename Done>
bool settle(Done done, int timeoutMs = 10000)
{
    return QTest::qWaitFor(done, timeoutMs);
}
