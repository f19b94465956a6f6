/*
 * Feeds drawn images to the installed text engine and checks what the model offers once reading is
 * done: table rows, plain text, line boxes and the languages. A load only starts the work, so the
 * image tests poll the status and look at results after it reaches done. The secrets test then
 * passes the text on to the masking step and searches its output for leftovers.
 */
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "Engines/Secrets/QelSecretFinder.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace DesktopWorkspace;
using Kind = QelOCRModel::Status::Kind;

// The installed engine on the built-in sample, end to end.
class tst_QelOCRRecognition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleInvoiceGivesItsAmountTable()
    {
        QelOCRModel model;
        model.load(QelOCRModel::sampleInvoiceImage(2), QStringLiteral("Sample invoice"));
        // Polling keeps the event loop running, which lets the result reach the model; after a
        // minute the test fails.
        QTRY_COMPARE_WITH_TIMEOUT(model.status().kind, Kind::done, 60000);
        const QList<QelOCRModel::TableRow> rows = model.tableRows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.last().item, QStringLiteral("Total"));
        QCOMPARE(rows.last().amount, QStringLiteral("$170.40"));
        QCOMPARE(rows.first().amount, QStringLiteral("$18.00"));
        QVERIFY2(model.plainText().contains(QStringLiteral("Invoice #2207")), qPrintable(model.plainText()));
        QVERIFY(model.plainText().contains(QStringLiteral("Thank you for your order.")));
        // Boxes are fractions of the image, so each must lie within the unit square. Touching its
        // edge is allowed, but a box without width or height fails too.
        for (const QelOCRLine &line : model.lines()) {
            QVERIFY(QRectF(0, 0, 1, 1).contains(line.box));
            QVERIFY(!line.words.isEmpty());
        }
    }

    // A screenshot of secrets, read by the installed engine: what the reading keeps of each
    // secret, misread characters and all, is masked by the stricter rule for recognised text
    // before it may go to the model.
    void recognisedSecretsAreMasked()
    {
        const auto joined = [](std::initializer_list<const char *> pieces) {
            QString text;
            for (const char *piece : pieces)
                text += QString::fromLatin1(piece);
            return text;
        };
        const QStringList secrets{joined({"wJalrXUtnFEMI/", "K7PFPRQ/sNsNanHJ", "EXAMPLE12"}), joined({"Xk9vQ2mTa7", "LpZq8Wc3Rb"}),
                                  joined({"Pl4typ-", "Us3r"}), joined({"Wq9hTz2", "Lp77xR"}), joined({"My5ql-R00t", "-Zeb7"})};
        // The fourth secret's name stands on the line before its value, so those two entries must
        // stay neighbours.
        const QStringList lines{
            QStringLiteral("AWS_SECRET_ACCESS_KEY=") + secrets[0],
            QStringLiteral("SLACK_WEBHOOK_URL=https://hooks.slack.com/services/T01ABCD2EF/B03GHIJ4KL/") + secrets[1],
            QStringLiteral("DATABASE_URL=postgres://app:") + secrets[2] + QStringLiteral("@db.internal:5432/app"),
            QStringLiteral("- name: DB_PASSWORD"),
            QStringLiteral("  value: \"") + secrets[3] + u'"',
            QStringLiteral("$ mysql -u root -p") + secrets[4] + QStringLiteral(" shop"),
        };
        // Six lines give a height of 400, and the last baseline falls at 50 + 60 * 5 = 350, so no
        // line is cut off.
        QImage image(1800, 60 * int(lines.size()) + 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // This scope ends the painting before the image is handed to the model.
            QPainter painter(&image);
            QFont font(QStringLiteral("monospace"));
            font.setPixelSize(28);
            painter.setFont(font);
            painter.setPen(Qt::black);
            for (qsizetype i = 0; i < lines.size(); ++i)
                painter.drawText(20, 50 + 60 * int(i), lines[i]);
        }
        QelOCRModel model;
        model.load(image, QStringLiteral("Secrets"));
        QTRY_COMPARE_WITH_TIMEOUT(model.status().kind, Kind::done, 60000);
        const QString read = model.plainText();
        // Six characters of a secret in a row give it away.
        const auto pieces = [&](const QString &text) {
            QStringList found;
            for (const QString &secret : secrets) {
                // A secret of 11 characters gives six windows, starting at 0 to 5. One shorter
                // than six would give none and go unchecked.
                for (qsizetype at = 0; at + 6 <= secret.size(); ++at) {
                    if (text.contains(secret.sliced(at, 6)))
                        found.append(secret.sliced(at, 6));
                }
            }
            return found;
        };
        if (pieces(read).isEmpty())
            QSKIP("The engine read none of the secrets closely enough for the check to mean anything.");
        const std::optional<QString> masked = QelSecretFinder::maskedRecognisedForAI(read);
        // Must come before the dereferences below: a failed check leaves the test here.
        QVERIFY(masked);
        QVERIFY2(pieces(*masked).isEmpty(), qPrintable(pieces(*masked).join(u", ") + u"\n"_qs + read + u"\n"_qs + *masked));
        // An output with everything removed would pass the check above, so a harmless key name has
        // to survive.
        QVERIFY2(masked->contains(QStringLiteral("DATABASE")), qPrintable(*masked));
    }

    void languagesListEnglish()
    {
        const QelOCRModel::Language english{QStringLiteral("en-US"), QStringLiteral("English")};
        const QelOCRModel first;
        // The list may arrive after construction, hence the polling; the later model is compared
        // without any.
        QTRY_VERIFY(first.languages().contains(english));
        // Listed once: a later model has them from the start.
        const QelOCRModel later;
        QCOMPARE(later.languages(), first.languages());
    }
};

QTEST_MAIN(tst_QelOCRRecognition)
#include "tst_QelOCRRecognition.moc"
