#pragma once

// Shared by the report tests: a fixed time zone and locale, tokens, and lookups.

#include "Engines/Paste/PasteReport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <ctime>

namespace PasteReportTestSupport {

// Berlin: +01:00 in winter, +02:00 in summer, so local readings are visible.
inline void useFixedZoneAndLocale()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

inline QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

inline QString token(const QByteArray &header, const QByteArray &payload,
                     const QString &signature = QStringLiteral("c2lnbmF0dXJl"))
{
    return base64URL(header) + u'.' + base64URL(payload) + u'.' + signature;
}

inline const WorkspaceFeature::PasteSection *section(const WorkspaceFeature::PasteReport &report, const QString &title)
{
    for (const auto &s : report.sections)
        if (s.title == title)
            return &s;
    return nullptr;
}

inline QList<WorkspaceFeature::PasteRow> rows(const WorkspaceFeature::PasteReport &report, const QString &title)
{
    const auto *s = section(report, title);
    if (!s)
        return {};
    if (const auto *r = std::get_if<WorkspaceFeature::PasteSection::Rows>(&s->content))
        return r->rows;
    return {};
}

inline QString text(const WorkspaceFeature::PasteReport &report, const QString &title)
{
    const auto *s = section(report, title);
    if (!s)
        return {};
    if (const auto *t = std::get_if<WorkspaceFeature::PasteSection::Text>(&s->content))
        return t->text;
    if (const auto *j = std::get_if<WorkspaceFeature::PasteSection::Json>(&s->content))
        return j->text;
    return {};
}

inline QStringList titles(const WorkspaceFeature::PasteReport &report)
{
    QStringList list;
    for (const auto &s : report.sections)
        list.append(s.title);
    return list;
}

inline QString chip(const WorkspaceFeature::PasteReport &report, const QString &label)
{
    const auto h = report.highlight(label);
    return h ? h->value : QStringLiteral("<none>");
}

inline WorkspaceFeature::PasteTone chipTone(const WorkspaceFeature::PasteReport &report, const QString &label)
{
    const auto h = report.highlight(label);
    return h ? h->tone : WorkspaceFeature::PasteTone::punct;
}

} // namespace PasteReportTestSupport

// A test main that fixes the time zone and locale before anything reads them.
#define PASTE_REPORT_TEST_MAIN(TestObject)                                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        PasteReportTestSupport::useFixedZoneAndLocale();                                                               \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
