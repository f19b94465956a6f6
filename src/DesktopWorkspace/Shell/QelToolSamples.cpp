#include "DesktopWorkspace/Shell/QelToolSamples.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

#include <QRegularExpression>

#include <array>

namespace DesktopWorkspace {

namespace {

struct SampleRow
{
    ToolKind kind;
    QStringView text;
    QStringView second = {};
};

// One row per tool. A time is written as a marker that the loader replaces, counted in
// seconds from now: {iso:-90} (ISO 8601, UTC), {isoms:-90} (with milliseconds), {unix:+3600}
// (Unix seconds), {unixms:-5} (Unix milliseconds) and {uuid7} (a time-ordered UUID of now).
constexpr SampleRow samples[]{
    {ToolKind::json, uR"({
  "id": 1042,
  "name": "Ada Example",
  "email": "ada@example.com",
  "active": true,
  "roles": ["admin", "editor"],
  "address": { "city": "Springfield", "postalCode": "12345" },
  "lastLogin": "{iso:-5400}"
})"},
    {ToolKind::yaml, uR"(service: orders
version: 1.4.2
owner: team@example.com
replicas: 3
endpoints:
  - path: /orders
    methods: [GET, POST]
  - path: /orders/{id}
    methods: [GET]
)"},
    {ToolKind::xml, uR"(<?xml version="1.0" encoding="UTF-8"?>
<catalog>
  <book id="bk101" lang="en">
    <title>Sample Data Handbook</title>
    <author>Ada Example</author>
    <price currency="USD">29.99</price>
  </book>
  <book id="bk102" lang="de">
    <title>Kleines Beispielbuch</title>
    <author>Max Muster</author>
    <price currency="EUR">19.50</price>
  </book>
</catalog>
)"},
    {ToolKind::toml, uR"(title = "Sample service"

[server]
host = "api.example.com"
port = 8443
tls = true

[database]
url = "postgres://db.example.com:5432/app"
pool = 10

[[workers]]
name = "mailer"
threads = 2
)"},
    {ToolKind::csv, uR"(id,name,email,plan,signed_up
1,Ada Example,ada@example.com,pro,2026-01-14
2,Ben Sample,ben@example.org,free,2026-02-03
3,Cy Test,cy@example.net,team,2026-03-21
4,Di Demo,di@example.com,pro,2026-04-09
)"},
    {ToolKind::convert, uR"({
  "name": "quillbox-sample",
  "version": "1.0.0",
  "private": true,
  "tags": ["dev", "tools"],
  "scripts": { "build": "make", "test": "make test" }
})"},
    {ToolKind::jsonSchema, uR"({
  "id": 7,
  "email": "ada@example.com",
  "age": 36,
  "tags": ["beta"]
})"},
    {ToolKind::jsonQuery, uR"({
  "store": "Example Books",
  "items": [
    { "name": "Notebook", "price": 4.5, "tags": ["paper"] },
    { "name": "Fountain pen", "price": 32.0, "tags": ["ink", "gift"] },
    { "name": "Desk lamp", "price": 48.9, "tags": ["light"] }
  ]
})"},
    {ToolKind::xpath, uR"(<?xml version="1.0" encoding="UTF-8"?>
<inventory>
  <item id="a1" stock="12"><name>Notebook</name><price>4.50</price></item>
  <item id="a2" stock="0"><name>Fountain pen</name><price>32.00</price></item>
  <item id="a3" stock="5"><name>Desk lamp</name><price>48.90</price></item>
</inventory>
)"},
    {ToolKind::graphql, uR"(query OpenOrders($first: Int = 10) {
  orders(first: $first, status: OPEN) {
    id
    total
    customer {
      name
      email
    }
  }
}
)"},
    {ToolKind::structuredDiff,
     uR"({
  "name": "orders",
  "version": "1.4.1",
  "replicas": 2,
  "features": ["search", "export"]
})",
     uR"({
  "name": "orders",
  "version": "1.4.2",
  "replicas": 3,
  "features": ["search", "export", "audit"],
  "owner": "team@example.com"
})"},
    {ToolKind::text, uR"(The quick brown fox jumps over the lazy dog.
hello world from quillbox
Sample_text-with MixedCase words
  trailing spaces and	a tab  
)"},
    {ToolKind::diff,
     uR"(Shopping list
- apples
- bread
- milk
- coffee
Remember the receipt.
)",
     uR"(Shopping list
- apples
- sourdough bread
- milk
- tea
- honey
Remember the receipt.
)"},
    {ToolKind::regex,
     uR"(Contact ada@example.com or ben@example.org for access.
Support: help@example.net (weekdays)
Not an address: user@localhost)",
     uR"(\b[\w.+-]+@[\w-]+\.[a-z]{2,}\b)"},
    {ToolKind::sql,
     uR"(select u.id, u.email, count(o.id) as orders from users u left join orders o on o.user_id = u.id where u.created_at >= '2026-01-01' group by u.id, u.email order by orders desc limit 10;)"},
    {ToolKind::markdown, uR"(# Release notes

Quillbox **1.2** brings:

- faster JSON formatting
- a new *cron* explainer
- [documentation](https://docs.example.com)

| Tool | Status |
|------|--------|
| JSON | done   |
| YAML | beta   |
)"},
    {ToolKind::html,
     uR"(<!doctype html><html><head><title>Sample page</title></head><body><h1>Hello</h1><p>Visit <a href="https://www.example.com">example.com</a> for <em>more</em>.</p><ul><li>One</li><li>Two</li></ul></body></html>)"},
    {ToolKind::curl, uR"(curl -X POST 'https://api.example.com/v1/orders' \
  -H 'Content-Type: application/json' \
  -H 'Accept: application/json' \
  -d '{"sku": "KB-101", "qty": 2}')"},
    {ToolKind::http, uR"(GET /v1/orders?status=open HTTP/1.1
Host: api.example.com
Accept: application/json
User-Agent: Quillbox-Sample/1.0
Cache-Control: no-cache
)"},
    {ToolKind::webhook, uR"({
  "event": "order.created",
  "id": "evt_1001",
  "created": {unix:-30},
  "data": { "order": "ord_2207", "total": 170.4, "currency": "USD" }
})"},
    {ToolKind::url, uR"(https://www.example.com:8443/search?q=quillbox+sample&page=2&sort=recent#results)"},
    {ToolKind::httpStatus, u"429"},
    {ToolKind::mime, u"report.pdf"},
    {ToolKind::cidr, u"192.168.10.0/24"},
    // The claims of the token the JWT tools build from them.
    {ToolKind::jwt, uR"({
  "sub": "user-1042",
  "name": "Ada Example",
  "iss": "https://auth.example.com",
  "aud": "api.example.com",
  "scope": "orders:read",
  "iat": {unix:+0},
  "exp": {unix:+3600}
})"},
    {ToolKind::oauth,
     uR"(https://auth.example.com/oauth2/authorize?response_type=code&client_id=sample-client&redirect_uri=https%3A%2F%2Fapp.example.com%2Fcallback&scope=openid%20profile%20email&state=sample-state-42)"},
    // A self-signed certificate for the example domain; its key was thrown away.
    {ToolKind::certificate, uR"(-----BEGIN CERTIFICATE-----
MIIB+DCCAZ6gAwIBAgIUK8s4otU7xxsw1tpekVsNk6TQG4kwCgYIKoZIzj0EAwIw
PTELMAkGA1UEBhMCVVMxFDASBgNVBAoMC0V4YW1wbGUgT3JnMRgwFgYDVQQDDA93
d3cuZXhhbXBsZS5jb20wHhcNMjYxMjE5MTMzNzE0WhcNMzYxMjE2MTMzNzE0WjA9
MQswCQYDVQQGEwJVUzEUMBIGA1UECgwLRXhhbXBsZSBPcmcxGDAWBgNVBAMMD3d3
dy5leGFtcGxlLmNvbTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABFi/NYn2KHmu
I9WzjuOVWBqXSI1CJWE18kW0sJHGEqzRe9msUPnQok/d7vL3l/rE/V1pAAdunzuL
XqYG2rHz5kejfDB6MB0GA1UdDgQWBBSEvCHWMMz8dvoRF+ispsIygJw4vDAfBgNV
HSMEGDAWgBSEvCHWMMz8dvoRF+ispsIygJw4vDAPBgNVHRMBAf8EBTADAQH/MCcG
A1UdEQQgMB6CD3d3dy5leGFtcGxlLmNvbYILZXhhbXBsZS5jb20wCgYIKoZIzj0E
AwIDSAAwRQIgZjgni49/GaVLb+TyF73yqyDYs4aiw6k9q8eykjq5FmkCIQCT8kdX
xvprr0uACl7HpPQh0MdW6kRXZHUGmpWJNfX3YA==
-----END CERTIFICATE-----
)"},
    {ToolKind::pem, uR"(-----BEGIN PUBLIC KEY-----
MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEWL81ifYoea4j1bOO45VYGpdIjUIl
YTXyRbSwkcYSrNF72axQ+dCiT93u8veX+sT9XWkAB26fO4tepgbasfPmRw==
-----END PUBLIC KEY-----
)"},
    {ToolKind::secretScanner, uR"(# deploy.env: placeholders only
APP_URL=https://app.example.com
DATABASE_URL=postgres://app:example-password@db.example.com:5432/app
API_TOKEN=sample-token-not-a-real-secret
Authorization: Bearer sample.token.value
)"},
    {ToolKind::hmac, uR"({"event":"order.created","id":"evt_1001"})"},
    {ToolKind::crypto, u"The quick brown fox jumps over the lazy dog"},
    {ToolKind::base64, uR"(Hello, Quillbox! <b>5 > 3</b> & "quotes" café)"},
    {ToolKind::base64Inspector, u"eyJ1c2VyIjoiYWRhQGV4YW1wbGUuY29tIiwicm9sZSI6ImFkbWluIiwicGxhbiI6InBybyJ9"},
    {ToolKind::generators, u"Hello from Quillbox!"},
    {ToolKind::identifiers, u"{uuid7}"},
    {ToolKind::color, u"#0A84FF"},
    {ToolKind::units, u"1536"},
    {ToolKind::dateTime, u"{unix:-3600}"},
    {ToolKind::timestamps, uR"(deploy started at {unix:-900}
first request {unixms:-840}
health check passed {iso:-780}
rollback window ends {iso:+2700}
)"},
    {ToolKind::logs, uR"({isoms:-300} INFO  api     Server listening on :8080
{isoms:-240} INFO  api     GET /v1/orders 200 12ms
{isoms:-180} WARN  api     Slow query on orders (812ms)
{isoms:-120} ERROR worker  Payment provider timeout after 30s order=ord_2207
{isoms:-60} INFO  worker  Retry scheduled order=ord_2207 attempt=2
{isoms:-5} DEBUG api     Cache hit ratio 0.93
)"},
    {ToolKind::jsonLogs,
     uR"({"time":"{isoms:-120}","level":"info","service":"api","msg":"request served","path":"/v1/orders","status":200}
{"time":"{isoms:-90}","level":"warn","service":"api","msg":"slow response","path":"/v1/orders/42","ms":812}
{"time":"{isoms:-30}","level":"error","service":"worker","msg":"job failed","job":"invoice-2207","error":"timeout"}
)"},
    {ToolKind::stackTrace, uR"(Traceback (most recent call last):
  File "/srv/app/main.py", line 42, in <module>
    run()
  File "/srv/app/main.py", line 18, in run
    total = compute_total(order)
  File "/srv/app/billing.py", line 7, in compute_total
    return sum(item["price"] for item in order["items"])
KeyError: 'items'
)"},
    {ToolKind::gitPatch, uR"(diff --git a/src/greeting.js b/src/greeting.js
index 3b18e51..a1c2d3f 100644
--- a/src/greeting.js
+++ b/src/greeting.js
@@ -1,5 +1,6 @@
 export function greet(name) {
-  return "Hello " + name;
+  const who = name || "world";
+  return `Hello, ${who}!`;
 }
 
 export const version = "1.0.0";
)"},
    {ToolKind::cron, u"*/15 9-17 * * 1-5"},
    {ToolKind::environment, uR"(APP_NAME=quillbox-sample
APP_ENV=staging
PORT=8080
API_BASE_URL=https://api.example.com
FEATURE_FLAGS=search,export
# DEBUG=true
)"},
    {ToolKind::envDiff, uR"(APP_ENV=staging
PORT=8080
API_BASE_URL=https://staging.example.com
LOG_LEVEL=debug
)"},
    {ToolKind::compose, uR"(services:
  web:
    image: nginx:1.27
    ports:
      - "8080:80"
    depends_on:
      - api
  api:
    image: example/api:1.4.2
    environment:
      DATABASE_HOST: db
    restart: unless-stopped
  db:
    image: postgres:16
    volumes:
      - db-data:/var/lib/postgresql/data
volumes:
  db-data:
)"},
    {ToolKind::kubernetes, uR"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: orders
  labels:
    app: orders
spec:
  replicas: 2
  selector:
    matchLabels:
      app: orders
  template:
    metadata:
      labels:
        app: orders
    spec:
      containers:
        - name: orders
          image: example/orders:1.4.2
          ports:
            - containerPort: 8080
          resources:
            limits:
              cpu: 500m
              memory: 256Mi
)"},
    {ToolKind::permissions, u"0754"},
};

const SampleRow *rowOf(ToolKind kind)
{
    // The UUID generator is the generators tool.
    const ToolKind wanted = kind == ToolKind::uuid ? ToolKind(ToolKind::generators) : kind;
    const ToolKind lookedUp = wanted == ToolKind::jwtBuilder ? ToolKind(ToolKind::jwt) : wanted;
    for (const SampleRow &row : samples) {
        if (row.kind == lookedUp)
            return &row;
    }
    return nullptr;
}

// A version 7 UUID of `now` with fixed, plainly invented random bits.
QString uuid7(const QDateTime &now)
{
    const QString millis = QStringLiteral("%1").arg(now.toMSecsSinceEpoch(), 12, 16, QLatin1Char('0'));
    return millis.left(8) + u'-' + millis.mid(8, 4) + QStringLiteral("-7a3d-9c4e-2f6b8a1d3e5f");
}

QString withTimes(QStringView text, const QDateTime &now)
{
    static const QRegularExpression marker(QStringLiteral(R"(\{(iso|isoms|unix|unixms|uuid7)(?::([+-]\d+))?\})"));
    const QDateTime utc = now.toUTC();
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text)) {
        result += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QStringView kind = match.capturedView(1);
        const QDateTime at = utc.addSecs(match.capturedView(2).toLongLong());
        if (kind == u"iso")
            result += at.toString(Qt::ISODate);
        else if (kind == u"isoms")
            result += at.toString(Qt::ISODateWithMs);
        else if (kind == u"unix")
            result += QString::number(at.toSecsSinceEpoch());
        else if (kind == u"unixms")
            result += QString::number(at.toMSecsSinceEpoch());
        else
            result += uuid7(at);
    }
    result += text.mid(last);
    return result;
}

} // namespace

QelToolSample QelToolSample::of(ToolKind kind, const QDateTime &now)
{
    // The OpenAPI tool's built-in document is its own; the workspace shares the same text.
    if (kind == ToolKind::openAPI)
        return {QelAPIModel::sampleSpec(), {}};
    const SampleRow *row = rowOf(kind);
    if (!row)
        return {};
    return {withTimes(row->text, now), row->second.toString()};
}

} // namespace DesktopWorkspace
