/*
 * Checks the parsing of mail headers against fixed expectations and, for author and subject, also
 * against what git itself reports. Qt Test runs each slot once per row of the table built by its
 * _data twin, so the column names and types there must match those fetched in the slot. Whole
 * mails go through commit(), and single header values go through decodedWords().
 */
#include "Engines/Diff/QelMailHeader.h"

#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QelMailHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The author and subject git am takes from each header: `git mailinfo` prints them as
    // "Author:", "Email:" and "Subject:" lines, stated here and compared when git is installed.
    void asGitMailinfo_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("subject");
        // The line break and blank between two adjacent encoded words are dropped, so the space
        // before "und" comes only from the =20 that opens the second word.
        QTest::addRow("format-patch, folded q words")
            << u"From 3f2a1b0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f4a Mon Sep 17 00:00:00 2001\n"
               "From: =?UTF-8?q?J=C3=BCrgen=20M=C3=BCller?= <jm@example.com>\n"
               "Date: Tue, 29 Dec 2026 10:00:00 +0100\n"
               "Subject: [PATCH 1/2] =?UTF-8?q?Stra=C3=9Fe=20im=20Men=C3=BC=20anzeigen?=\n"
               " =?UTF-8?q?=20und=20mehr?=\n\nBody.\n---\n"_s
            << u"J\u00fcrgen M\u00fcller <jm@example.com>"_s << u"Stra\u00dfe im Men\u00fc anzeigen und mehr"_s;
        // The base64 holds the byte FC, which is ü in Latin-1 but invalid as UTF-8, so the named
        // character set must be honoured. Runs of blanks shrink to one.
        QTest::addRow("b word in Latin-1, Re and two groups")
            << u"From: =?ISO-8859-1?B?SvxyZ2Vu?= Smith <a@b.test>\nSubject: Re: [PATCH v2]  [RFC] fix   it\n\nx\n"_s
            << u"J\u00fcrgen Smith <a@b.test>"_s << u"fix it"_s;
        // The underscore in a q word stands for a space: "äöü" and "_x" join to "äöü x", while
        // blanks next to plain text survive.
        QTest::addRow("quoted name, words beside plain text")
            << u"From: \"Doe, Jane\" <jd@x.test>\nSubject: =?utf-8?b?w6TDtsO8?= =?utf-8?q?_x?= plain =?utf-8?q?y?=\n\nx\n"_s
            << u"Doe, Jane <jd@x.test>"_s << u"\u00e4\u00f6\u00fc x plain y"_s;
        QTest::addRow("name in parentheses, CRLF") << u"From: jd@x.test (Jane Doe)\r\nSubject: simple\r\n\r\n"_s
                                                   << u"Jane Doe <jd@x.test>"_s << u"simple"_s;
    }
    void asGitMailinfo()
    {
        QFETCH(QString, mail);
        QFETCH(QString, author);
        QFETCH(QString, subject);
        const auto commit = QelMailHeader::commit(mail);
        QVERIFY(commit);
        QCOMPARE(commit->author, author);
        QCOMPARE(commit->subject, subject);
        // mailinfo writes the message and the patch to the two named files, discarded here, and
        // prints the header fields to standard output.
        const auto peer = peerOutput(u"git"_s, {u"mailinfo"_s, u"/dev/null"_s, u"/dev/null"_s}, mail);
        if (!peer)
            QSKIP("git is not installed");
        // A field that git does not print stays empty and fails the comparison below.
        QString name, email, title;
        for (const QString &line : peer->split(u'\n')) {
            if (line.startsWith(u"Author: "))
                name = line.sliced(8);
            else if (line.startsWith(u"Email: "))
                email = line.sliced(7);
            else if (line.startsWith(u"Subject: "))
                title = line.sliced(9);
        }
        QCOMPARE(name + u" <"_s + email + u'>', author);
        QCOMPARE(title, subject);
    }

    void noHeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("git diff") << u"diff --git a/a b/a\nindex 1..2 100644\n--- a/a\n+++ b/a\n"_s;
        QTest::addRow("diff -u with times") << u"--- a.txt\t2026-01-01 10:00:00\n+++ b.txt\t2026-01-01 10:00:01\n"_s;
        QTest::addRow("empty") << QString();
    }
    void noHeader()
    {
        QFETCH(QString, text);
        QCOMPARE(QelMailHeader::commit(text), std::nullopt);
    }

    void decodedWords_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decoded");
        QTest::addRow("plain") << u"a =? b ?= c"_s << u"a =? b ?= c"_s;
        QTest::addRow("unknown character set stays") << u"=?x-none?q?a?= b"_s << u"=?x-none?q?a?= b"_s;
        QTest::addRow("broken escape stays") << u"=?utf-8?q?a=Z1?="_s << u"=?utf-8?q?a=Z1?="_s;
        // Number parsers often accept a sign and would read +F as 15, but an escape needs two hex
        // digits.
        QTest::addRow("signed escape stays") << u"=?utf-8?q?a=+F?="_s << u"=?utf-8?q?a=+F?="_s;
        QTest::addRow("blank kept after plain text") << u"x =?utf-8?q?y?="_s << u"x y"_s;
        QTest::addRow("language tag") << u"=?utf-8*de?q?=C3=A4?="_s << u"\u00e4"_s;
    }
    void decodedWords()
    {
        QFETCH(QString, value);
        QTEST(QelMailHeader::decodedWords(value), "decoded");
    }
};

QTEST_GUILESS_MAIN(tst_QelMailHeader)
#include "tst_QelMailHeader.moc"
