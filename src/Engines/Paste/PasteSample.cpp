#include "Engines/Paste/PasteSample.h"

#include <QJsonDocument>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteSamples {

namespace {

struct Entry
{
    PasteSample sample;
    QString raw;
    QString title;
};

const std::array<Entry, 21> &entries()
{
    static const std::array<Entry, 21> table = {{
        {PasteSample::json, u"json"_s, u"JSON"_s},
        {PasteSample::yaml, u"yaml"_s, u"YAML"_s},
        {PasteSample::xml, u"xml"_s, u"XML"_s},
        {PasteSample::csv, u"csv"_s, u"CSV"_s},
        {PasteSample::jwt, u"jwt"_s, u"JWT"_s},
        {PasteSample::url, u"url"_s, u"URL"_s},
        {PasteSample::openAPI, u"openAPI"_s, u"OpenAPI"_s},
        {PasteSample::env, u"env"_s, u".env"_s},
        {PasteSample::curl, u"curl"_s, u"curl"_s},
        {PasteSample::httpRequest, u"httpRequest"_s, u"HTTP request"_s},
        {PasteSample::httpResponse, u"httpResponse"_s, u"HTTP response"_s},
        {PasteSample::logs, u"logs"_s, u"Logs"_s},
        {PasteSample::sql, u"sql"_s, u"SQL"_s},
        {PasteSample::markdown, u"markdown"_s, u"Markdown"_s},
        {PasteSample::regex, u"regex"_s, u"Regex"_s},
        {PasteSample::cron, u"cron"_s, u"Cron"_s},
        {PasteSample::timestamp, u"timestamp"_s, u"Timestamp"_s},
        {PasteSample::uuid, u"uuid"_s, u"UUID"_s},
        {PasteSample::base64, u"base64"_s, u"Base64"_s},
        {PasteSample::ip, u"ip"_s, u"IP / CIDR"_s},
        {PasteSample::color, u"color"_s, u"Color"_s},
    }};
    return table;
}

const Entry &entry(PasteSample sample)
{
    return entries()[std::size_t(sample)];
}

QString seconds(qint64 value)
{
    return QString::number(value);
}

// The one-line order body of the curl and HTTP request samples.
const QString orderBody = uR"({"customer_id":"cus_12","items":[{"sku":"TEA-GRN-250","qty":2}],"currency":"USD"})"_s;

QString jsonSample(qint64 now)
{
    return uR"({
  "data": [
    {"id": "ord_1001", "status": "paid", "total": 42.5, "currency": "USD", "customer": {"id": "cus_12", "email": "mira@example.test"}, "created_at": %1, "items": 3},
    {"id": "ord_1002", "status": "pending", "total": 18, "currency": "USD", "customer": {"id": "cus_34", "email": "jon@example.test"}, "created_at": %2, "items": 1, "coupon": "SPRING10"},
    {"id": "ord_1003", "status": "refunded", "total": "15.00", "currency": "EUR", "customer": null, "created_at": %3, "items": 2}
  ],
  "meta": {"page": 1, "limit": 50, "total": 312},
  "next": "https://api.orchard.example/v2/orders?page=2"
})"_s.arg(seconds(now - 7200), seconds(now - 3600), seconds(now - 600));
}

QString logsSample(const QDateTime &now)
{
    static const std::array<std::pair<int, QString>, 10> lines = {{
        {0, u" INFO  api   Server listening on :8080"_s},
        {30, u" INFO  db    Connected to postgres (pool=10)"_s},
        {120, u" WARN  api   Slow query 1240ms GET /v2/orders"_s},
        {180, u" ERROR api   Payment webhook failed: timeout after 30000ms (order=ord_91x)"_s},
        {192, u" INFO  api   POST /v2/orders 201 84ms"_s},
        {300, u" ERROR api   Payment webhook failed: timeout after 30000ms (order=ord_77k)"_s},
        {360, u" DEBUG cache hit ratio 0.92"_s},
        {540, u" WARN  db    Connection pool 9/10 in use"_s},
        {720, u" ERROR api   Payment webhook failed: timeout after 30000ms (order=ord_12a)"_s},
        {840, u" INFO  api   GET /healthz 200 2ms"_s},
    }};
    const QDateTime start = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() - 900, Qt::UTC);
    QStringList out;
    for (const auto &[offset, line] : lines)
        out.append(start.addSecs(offset).toString(Qt::ISODate) + line);
    return out.join(u'\n');
}

QString uuidSample(const QDateTime &now)
{
    const QString time = u"%1"_s.arg(quint64(now.toMSecsSinceEpoch() - 90'000), 12, 16, QChar(u'0'));
    return time.left(8) + u'-' + time.right(4) + u"-7c4e-9a1b-5d3f2e8c6b04"_s;
}

} // namespace

QString rawValue(PasteSample sample)
{
    return entry(sample).raw;
}

std::optional<PasteSample> fromRawValue(QStringView raw)
{
    for (const Entry &e : entries()) {
        if (e.raw == raw)
            return e.sample;
    }
    return std::nullopt;
}

QString title(PasteSample sample)
{
    return entry(sample).title;
}

QString base64URL(const QJsonObject &json)
{
    // Qt writes object keys sorted and leaves slashes unescaped.
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sampleJWT(const QDateTime &now)
{
    const qint64 seconds = now.toSecsSinceEpoch();
    const QJsonObject claims{
        {u"iss"_s, u"https://auth.orchard.example"_s},
        {u"sub"_s, u"usr_48213"_s},
        {u"aud"_s, u"api.orchard.example"_s},
        {u"name"_s, u"Mira Okafor"_s},
        {u"email"_s, u"mira@example.test"_s},
        {u"role"_s, u"admin"_s},
        {u"scope"_s, u"orders:read orders:write"_s},
        {u"iat"_s, seconds - 1800},
        {u"exp"_s, seconds + 5400},
    };
    const QJsonObject header{{u"alg"_s, u"RS256"_s}, {u"typ"_s, u"JWT"_s}, {u"kid"_s, u"k-2026-04"_s}};
    return base64URL(header) + u'.' + base64URL(claims) + u".Zm9yLWRlbW8tb25seS1ub3QtYS1yZWFsLXNpZ25hdHVyZQ"_s;
}

QString text(PasteSample sample, const QDateTime &now)
{
    const qint64 seconds = now.toSecsSinceEpoch();
    switch (sample) {
    case PasteSample::json:
        return jsonSample(seconds);
    case PasteSample::yaml:
        return uR"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: orders-api
  labels:
    app: orders-api
    tier: backend
spec:
  replicas: 3
  template:
    spec:
      containers:
        - name: orders-api
          image: registry.orchard.example/platform/orders-api:2.4.0
          ports:
            - containerPort: 8080
          env:
            - name: LOG_LEVEL
              value: info)"_s;
    case PasteSample::xml:
        return uR"(<?xml version="1.0" encoding="UTF-8"?>
<order id="ord_1001" status="paid">
  <customer id="cus_12"><email>mira@example.test</email></customer>
  <items>
    <item sku="TEA-GRN-250" qty="2">Green tea</item>
    <item sku="MUG-STN-01" qty="1">Stone mug</item>
  </items>
  <total currency="USD">42.50</total>
</order>)"_s;
    case PasteSample::csv:
        return uR"(id,status,total,currency,customer_email,created_at
ord_1001,paid,42.50,USD,mira@example.test,2026-03-02T09:14:00Z
ord_1002,pending,18.00,USD,jon@example.test,2026-03-02T10:02:31Z
ord_1003,refunded,15.00,EUR,,2026-03-03T16:45:10Z
ord_1004,paid,7.25,GBP,ada@example.test,2026-03-04T08:00:00Z)"_s;
    case PasteSample::jwt:
        return sampleJWT(now);
    case PasteSample::url:
        return u"https://api.orchard.example:8443/v2/orders/ord_1001?status=paid&limit=50&sort=-created_at"
               "&redirect_uri=https%3A%2F%2Fapp.orchard.example%2Fcallback%3Fsource%3Demail%26step%3D2#summary"_s;
    case PasteSample::openAPI:
        return uR"(openapi: 3.1.0
info:
  title: Orchard Orders API
  version: 2.4.0
servers:
  - url: https://api.orchard.example/v2
paths:
  /orders:
    get:
      summary: List orders
    post:
      summary: Create an order
  /orders/{id}:
    get:
      summary: Get an order
    patch:
      summary: Update an order
    delete:
      summary: Cancel an order
  /customers/{id}:
    get:
      summary: Get a customer
components:
  schemas:
    Order:
      type: object
    Customer:
      type: object)"_s;
    case PasteSample::env:
        return uR"(# Orchard orders service
NODE_ENV=production
PORT=8080
DATABASE_URL=postgres://orders_app:plum-river-42@db.orchard.example:5432/orders
REDIS_URL=redis://cache.orchard.example:6379/0
JWT_SECRET=9f3c2a7b1e4d6f8a0c5b
STRIPE_API_KEY=live_demo_key_not_a_real_one
SENTRY_DSN=
FEATURE_NEW_CHECKOUT=true
PORT=3000)"_s;
    case PasteSample::curl:
        return QStringList{
            u"curl -X POST 'https://api.orchard.example/v2/orders?expand=customer&dry_run=false'"_s,
            u"-H 'Authorization: Bearer "_s + sampleJWT(now) + u"'"_s,
            u"-H 'Content-Type: application/json'"_s,
            u"-H 'X-Request-Id: 7c1e9b'"_s,
            u"--compressed -L"_s,
            u"-d '"_s + orderBody + u"'"_s,
        }.join(u" \\\n"_s);
    case PasteSample::httpRequest:
        return QStringList{
            u"POST /v2/orders?expand=customer HTTP/1.1"_s,
            u"Host: api.orchard.example"_s,
            u"Authorization: Bearer "_s + sampleJWT(now),
            u"Content-Type: application/json"_s,
            u"Accept: application/json"_s,
            QString(),
            orderBody,
        }.join(u'\n');
    case PasteSample::httpResponse:
        return uR"(HTTP/1.1 201 Created
Content-Type: application/json
Location: /v2/orders/ord_1005
Cache-Control: no-store
X-Request-Id: 7c1e9b
Set-Cookie: session=demo123; Path=/; HttpOnly; Secure

{"id":"ord_1005","status":"pending","total":24.0,"currency":"USD"})"_s;
    case PasteSample::logs:
        return logsSample(now);
    case PasteSample::sql:
        return u"SELECT customer_id, COUNT(*) AS orders FROM `orchard-prod.sales.orders` WHERE status = 'paid' "
               "GROUP BY customer_id ORDER BY orders DESC LIMIT 20;"_s;
    case PasteSample::markdown:
        return uR"(# Release notes

This release makes **checkout faster** for every store.

## Checklist

- [x] Migrate the orders table
- [ ] Announce the change

> Ship small, ship often.

| Area | Status |
| --- | --- |
| API | Done |
| Web | In review |

```swift
let total = items.reduce(0, +)
```)"_s;
    case PasteSample::regex:
        return uR"(^(?<user>[\w.+-]+)@(?<domain>[\w-]+\.)+[a-z]{2,}$)"_s;
    case PasteSample::cron:
        return u"*/15 9-17 * * 1-5"_s;
    case PasteSample::timestamp:
        return QString::number(seconds - 5400);
    case PasteSample::uuid:
        return uuidSample(now);
    case PasteSample::base64:
        return QString::fromLatin1(QByteArray(R"({"user":"cus_12","plan":"pro","features":["export","sso"]})").toBase64());
    case PasteSample::ip:
        return u"10.24.0.0/16"_s;
    case PasteSample::color:
        return u"#38BDF8"_s;
    }
    return {};
}

} // namespace WorkspaceFeature::PasteSamples
